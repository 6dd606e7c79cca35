/*
 * Takes a sample drop file of each line-based format through a full round trip. The table gives
 * the fixture, the name it is copied in under, the facts the call must hold and the minutes to
 * write back. One test body serves all of them: copy, read, check the call, set the minutes,
 * write, then compare bytes. The harness clock stands at 10:10 on 23 December 2026, and times that
 * a file does not give are expected from it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/door/dropfiles/drop_file_test_support.h"

namespace door::testing {
namespace {

// One BBS's drop file: read it, check the call, change the minutes left, write it back and
// compare the whole file with what the BBS must get.
struct RoundTrip {
  // Becomes the last part of the gtest name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  // A path below the drop-file fixtures folder, as are expected and companion.
  const char* fixture;
  const char* as;        // the name the BBS gives the file (lower case on Linux BBSes)
  const char* expected;  // nullptr: the file is never written back and must stay as it was
  // Both the call and the format object must report this value after the read.
  int16_t kind;
  // The number the reader must pass along with the file's path in its last existence check.
  int check_location;
  // Set in the call just before the write. DoorSys52, for one, reads 60 minutes allowed and writes
  // 45 left, so a write that ignored the call would show in the comparison.
  int32_t minutes_left;
  std::function<void(const CallInfo&)> check;
  // A file the BBS writes beside it (the DOOR.SYS beside USERINFO.DAT): read, never written.
  const char* companion = nullptr;
  // Must be set whenever companion is, since the copy and the last comparison both use it.
  const char* companion_as = nullptr;
};

// Lets gtest name the case in a failure message; without it the struct would be printed as raw
// bytes.
void PrintTo(const RoundTrip& trip, std::ostream* out) { *out << trip.name; }

class LineFormatRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// The read and the write use the same format object, because the writer can need what the reader
// kept, such as the text of a number too large for its field.
TEST_P(LineFormatRoundTrip, ReadsTheCallAndWritesBackOnlyTheDoorsChanges) {
  const RoundTrip& trip = GetParam();
  TempFolder folder;
  const auto path = folder.Copy(trip.fixture, trip.as);
  // Taken before the read, so that a change made by the reader itself would also be noticed in the
  // cases that expect an untouched file.
  const std::string before = Bytes(path);
  if (trip.companion != nullptr) folder.Copy(trip.companion, trip.companion_as);
  ReaderHarness harness;
  CallInfo call;
  auto format = harness.Read(path, call);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(call.BbsKind, trip.kind);
  EXPECT_EQ(format->Kind(), trip.kind);
  // Stops the test here when no check was recorded, since back() on an empty vector is undefined.
  ASSERT_FALSE(harness.checks.empty());
  // Only the last check is compared, so a reader may look for other files before it checks the
  // drop file itself.
  EXPECT_EQ(harness.checks.back(), std::make_pair(path, trip.check_location));
  trip.check(call);

  // Set for formats that are never written back too: there the changed minutes must leave no trace
  // in the file.
  call.MinutesLeft = trip.minutes_left;
  format->Write(call);
  // Compares whole files byte for byte, so line ends, blanks and lines the door does not use count
  // as well.
  EXPECT_EQ(Bytes(path), trip.expected ? Bytes(Fixture(trip.expected)) : before);
  if (trip.companion != nullptr) {
    // The file beside it must still equal its fixture after both the read and the write.
    EXPECT_EQ(Bytes(folder / trip.companion_as), Bytes(Fixture(trip.companion)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryLineFormat, LineFormatRoundTrip,
    ::testing::Values(
        RoundTrip{"DoorSys52", "door52.sys", "DOOR.SYS", "door52.expected", kBbsDoorSys, 30, 45,
                  [](const CallInfo& c) {
                    // The text keeps its colon; the number is held separately.
                    EXPECT_EQ(c.PortText, "COM1:");
                    EXPECT_EQ(c.PortNumber, 1);
                    EXPECT_FALSE(c.LocalMode);
                    EXPECT_EQ(c.SpeedText, "38400");
                    EXPECT_EQ(c.NodeNumber, 1);
                    EXPECT_TRUE(c.LocalDisplay);
                    EXPECT_EQ(c.UserName, "Ada Lovelace");
                    EXPECT_EQ(c.Password, "SECRET");
                    EXPECT_EQ(c.SecurityLevel, 100);
                    EXPECT_EQ(c.TimesOn, 42);
                    EXPECT_EQ(c.LastCallDate, "12-25-93");
                    EXPECT_EQ(c.MinutesAllowed, 60);
                    EXPECT_EQ(c.GraphicsText, "GR");
                    EXPECT_TRUE(c.ColourOn);
                    EXPECT_EQ(c.Conference, "1");
                    EXPECT_EQ(c.UserRecord, 17);
                    EXPECT_EQ(c.Uploads, 2147483647);  // 4294967295 held at the limit
                    EXPECT_EQ(c.DownloadKLimit, 8192);
                    EXPECT_EQ(c.Alias, "Countess");
                    EXPECT_TRUE(c.ErrorCorrecting);
                    EXPECT_EQ(c.LogonTime, "13:45");
                    // Minutes since midnight, worked out from the logon time: 13:45 gives 825.
                    EXPECT_EQ(c.LogonMinute, 13 * 60 + 45);
                    EXPECT_EQ(c.FileLimit, 100);
                    EXPECT_EQ(c.DownloadK, 1024);
                    EXPECT_EQ(c.Comment, "Friendly");
                    EXPECT_EQ(c.MessagesLeft, 99);
                  }},
        RoundTrip{"DoorSys31LinesLfUnlimitedTime", "door31.sys", "door.sys", "door31.expected",
                  kBbsDoorSys, 30, 32757,
                  [](const CallInfo& c) {
                    EXPECT_EQ(c.PortNumber, 2);
                    EXPECT_EQ(c.UserName, "Bob Smith");
                    EXPECT_EQ(c.MinutesAllowed, 32767);  // 99999 held at the limit
                    EXPECT_FALSE(c.ColourOn);
                    // A field whose line lies past the end of a short file is left empty.
                    EXPECT_EQ(c.Birthdate, "");
                    EXPECT_EQ(c.LogonTime, "10:10");  // no line 44: the clock
                    // The clock's 10:10 in minutes: 10 * 60 + 10.
                    EXPECT_EQ(c.LogonMinute, 610);
                  }},
        RoundTrip{"DoorSys33Lines", "door33.sys", "DOOR.SYS", "door33.expected", kBbsDoorSys, 30,
                  30, [](const CallInfo&) {}},
        RoundTrip{"CallInfoBbs", "callinfo.bbs", "CALLINFO.BBS", "callinfo.expected",
                  kBbsCallInfoBbs, 20, 80,
                  [](const CallInfo& c) {
                    EXPECT_EQ(c.UserName, "Carol Danvers");
                    // The caller's speed and the port's speed are separate facts: 300 here, 19200
                    // below.
                    EXPECT_EQ(c.SpeedText, "300");
                    EXPECT_EQ(c.MinutesAllowed, 90);
                    EXPECT_TRUE(c.ColourOn);
                    EXPECT_EQ(c.UserRecord, 12);
                    EXPECT_EQ(c.MinutesOnline, 5);
                    EXPECT_EQ(c.LogonTime, "14:30");
                    // 14:30 is 14 * 60 + 30 minutes after midnight.
                    EXPECT_EQ(c.LogonMinute, 870);
                    EXPECT_EQ(c.LastCallDate, "03-01-94");
                    EXPECT_EQ(c.TimesOn, 12);
                    EXPECT_EQ(c.PortNumber, 2);
                    EXPECT_EQ(c.PortSpeedText, "19200");
                    EXPECT_TRUE(c.ErrorCorrecting);  // MNP/V42
                    EXPECT_EQ(c.NodeNumber, 3);
                    EXPECT_TRUE(c.LocalDisplay);
                  }},
        RoundTrip{"Dorinfo13LinesNamedForNode2", "DORINFO2.DEF", "DORINFO2.DEF",
                  "dorinfo13.expected", kBbsDorinfo, 40, 40,
                  [](const CallInfo& c) {
                    EXPECT_EQ(c.BbsName, "The Grand Board");
                    EXPECT_EQ(c.PortNumber, 1);
                    EXPECT_FALSE(c.LocalMode);
                    EXPECT_EQ(c.SpeedText, "9600");
                    // The format has one speed line, so both speed fields hold the same value.
                    EXPECT_EQ(c.PortSpeedText, "9600");
                    EXPECT_EQ(c.UserName, "ELLA FITZGERALD");
                    EXPECT_TRUE(c.ColourOn);
                    EXPECT_EQ(c.SecurityLevel, 100);
                    EXPECT_EQ(c.MinutesAllowed, 45);
                    // Taken from the digit in the file's name, DORINFO2.DEF.
                    EXPECT_EQ(c.NodeNumber, 2);
                    // The format has no line for the last call or the logon time: the first gets
                    // this fixed date, the second the harness clock's time.
                    EXPECT_EQ(c.LastCallDate, "01-01-80");
                    EXPECT_EQ(c.LogonTime, "10:10");
                  }},
        RoundTrip{"Dorinfo12LinesLfLocal", "dorinfo1.def", "node7/dorinfo1.def",
                  "dorinfo12.expected", kBbsDorinfo, 40, 25,
                  [](const CallInfo& c) {
                    EXPECT_EQ(c.BbsName, "Linux Board");
                    EXPECT_TRUE(c.LocalMode);
                    // A local call has LOCAL as its speed text, in place of a number.
                    EXPECT_EQ(c.SpeedText, "LOCAL");
                    EXPECT_FALSE(c.ColourOn);
                    EXPECT_EQ(c.NodeNumber, 1);  // from the name, not the folder
                  }},
        RoundTrip{"SfDoors", "sfdoors.dat", "SFDOORS.DAT", "sfdoors.expected", kBbsSfDoors, 120,
                  70,
                  [](const CallInfo& c) {
                    EXPECT_EQ(c.UserRecord, 17);
                    EXPECT_EQ(c.UserName, "Diana Prince");
                    EXPECT_EQ(c.FirstName, "Diana");
                    EXPECT_EQ(c.SpeedText, "2400");
                    EXPECT_EQ(c.PortNumber, 1);
                    EXPECT_EQ(c.MinutesAllowed, 75);
                    EXPECT_TRUE(c.AnsiGraphics);
                    EXPECT_TRUE(c.ColourOn);
                    // 3723 seconds are 1 hour, 2 minutes and 3 seconds: the seconds are dropped
                    // and neither part is padded to two digits.
                    EXPECT_EQ(c.LogonTime, "1:2");  // 3723 seconds
                    // Taken from 1:2 it would be 62, so this also shows that the two logon fields
                    // need not agree for this format.
                    EXPECT_EQ(c.LogonMinute, 610);  // not recomputed: the clock's
                    EXPECT_EQ(c.LastCallDate, "12-23-26");
                    EXPECT_TRUE(c.ErrorCorrecting);
                    EXPECT_EQ(c.NodeNumber, 2);
                    EXPECT_EQ(c.City, "Themyscira");
                  }},
        RoundTrip{"UserInfoWithDoorSysBeside", "userinfo/userinfo.dat", "userinfo.dat",
                  "userinfo.expected", kBbsUserInfo, 75, 50,
                  [](const CallInfo& c) {
                    EXPECT_EQ(c.UserName, "Eve Online");
                    EXPECT_EQ(c.City, "London, UK");  // from the DOOR.SYS beside it
                    EXPECT_EQ(c.SpeedText, "14400");
                    EXPECT_TRUE(c.ErrorCorrecting);
                    EXPECT_EQ(c.LogonTime, "09:15");
                    EXPECT_EQ(c.MinutesAllowed, 55);
                    EXPECT_EQ(c.Alias, "Evie");
                    // This date has slashes, where LastCallDate in the other cases has dashes; the
                    // test pins that form.
                    EXPECT_EQ(c.LastScanDate, "12/01/93");
                  },
                  "userinfo/DOOR.SYS", "DOOR.SYS"},
        RoundTrip{"GtUserNeverWrittenBack", "gtuser.bbs", "GTUSER.BBS", nullptr, kBbsGtUser, 45,
                  1,
                  [](const CallInfo& c) {
                    // The file holds the level as one character, which the reader turns into this
                    // number.
                    EXPECT_EQ(c.SecurityLevel, 52);
                    EXPECT_EQ(c.UserName, "John Smith");
                    // The port's speed may be lower than the caller's, so a mix-up of the two
                    // fields would show here.
                    EXPECT_EQ(c.PortSpeedText, "2400");
                    EXPECT_EQ(c.SpeedText, "9600");
                    EXPECT_TRUE(c.ColourOn);
                    EXPECT_EQ(c.LastCallDate, "01-01-94");
                    // Ten minutes before the harness clock's 10:10. That difference is taken off
                    // the limit below: 45 - 10 = 35.
                    EXPECT_EQ(c.LogonTime, "10:00");
                    EXPECT_EQ(c.MinutesAllowed, 35);  // smaller limit 45, on for 10 minutes
                  }},
        RoundTrip{"TriBbsKeepsBlanks", "tribbs.sys", "TRIBBS.SYS", "tribbs.expected", kBbsTriBbs,
                  73, 90,
                  [](const CallInfo& c) {
                    // The blank at the end belongs to the expected value: a reader that trimmed
                    // the name would fail here. The first name stops before the blank between the
                    // words.
                    EXPECT_EQ(c.UserName, "Frank Castle ");
                    EXPECT_EQ(c.FirstName, "Frank");
                    EXPECT_EQ(c.ExpertMode, "N");
                    EXPECT_TRUE(c.AnsiGraphics);
                    // ANSI and colour are separate flags: a caller can have the first without the
                    // second.
                    EXPECT_FALSE(c.ColourOn);
                    EXPECT_EQ(c.MinutesAllowed, 100);
                    EXPECT_EQ(c.NodeNumber, 2);
                    EXPECT_EQ(c.PortSpeedText, "9600");
                    EXPECT_TRUE(c.ErrorCorrecting);
                    EXPECT_EQ(c.SysopName, "Mark Goodwin");
                    // The sysop's name is held whole and in two parts, and the three fields must
                    // agree.
                    EXPECT_EQ(c.SysopFirstName, "Mark");
                    EXPECT_EQ(c.SysopLastName, "Goodwin");
                  }},
        RoundTrip{"Door32SysNeverWrittenBack", "door32.sys", "door32.sys", nullptr,
                  kBbsDoor32Sys, 130, 10,
                  [](const CallInfo& c) {
                    // In DOOR32.SYS type 2 is a telnet connection, and the handle on the next line
                    // belongs to it.
                    EXPECT_EQ(c.CommType, 2);
                    EXPECT_EQ(c.LineHandle, 5);
                    EXPECT_EQ(c.SpeedText, "38400");
                    EXPECT_EQ(c.BbsName, "Modern BBS");
                    EXPECT_EQ(c.UserRecord, 42);
                    EXPECT_EQ(c.UserName, "Amazing");  // the handle, before the real name
                    EXPECT_EQ(c.Alias, "Amazing");
                    EXPECT_EQ(c.SecurityLevel, 255);
                    // The highest value of a signed 16-bit number, the limit at which minutes are
                    // held.
                    EXPECT_EQ(c.MinutesAllowed, 32767);
                    EXPECT_TRUE(c.AnsiGraphics);
                    EXPECT_TRUE(c.ColourOn);
                    EXPECT_EQ(c.NodeNumber, 3);
                  }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace door::testing
