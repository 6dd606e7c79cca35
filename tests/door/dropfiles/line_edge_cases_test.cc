/*
 * Runs one parameterised test over small drop files whose odd lines need a rule of their own:
 * local ports, unknown speed codes, a closing Ctrl-Z, a missing node digit. The helpers join or
 * patch lists of lines, and each case puts the result on disk under the name its format goes by.
 * The test reads that file into a CallInfo, hands the call to the case's check, and, if the case
 * lists expected lines, writes the call back and compares the file byte for byte. A check is thus
 * both a set of assertions and the step that prepares the write.
 */
#include <gtest/gtest.h>

#include <functional>

#include "door/run_end.h"
#include "tests/door/dropfiles/drop_file_test_support.h"

namespace door::testing {
namespace {

// The end follows the last line too, so {"a", "b"} gives "a\r\nb\r\n". Expected files built here
// therefore also require the writer to end its last line.
std::string Lines(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string text;
  for (const auto& line : lines) text += line + end;
  return text;
}

// A DOOR.SYS of 52 lines with some of them replaced.
std::vector<std::string> DoorSys(std::initializer_list<std::pair<size_t, std::string>> changes) {
  std::vector<std::string> lines(52, "");
  lines[0] = "COM1:";
  lines[1] = "2400";
  lines[18] = "30";
  lines[32] = "k33";
  lines[33] = "k34";
  // Line numbers count from 1 and must lie in 1 to 52: {20, "RIP"} sets lines[19].
  for (const auto& [number, text] : changes) lines[number - 1] = text;
  return lines;
}

struct EdgeCase {
  const char* name;
  const char* file_name;
  std::string contents;
  std::function<void(CallInfo&)> check;  // may change the call before it is written back
  // The lines the BBS must get back (empty: the write is not checked).
  std::vector<std::string> written;
};

// GoogleTest finds this overload by its name and prints the case's name in place of a dump of the
// struct's bytes.
void PrintTo(const EdgeCase& edge, std::ostream* out) { *out << edge.name; }

class LineEdgeCase : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(LineEdgeCase, ReadsAndWritesAsTheBbsMeantIt) {
  const EdgeCase& edge = GetParam();
  TempFolder folder;
  const auto path = folder / edge.file_name;
  PutBytes(path, edge.contents);
  ReaderHarness harness;
  CallInfo call;
  auto format = harness.Read(path, call);
  ASSERT_NE(format, nullptr);
  edge.check(call);
  // Cases that only test reading stop here, so an empty list never stands for an expected empty
  // file.
  if (edge.written.empty()) return;
  format->Write(call);
  EXPECT_EQ(Bytes(path), Lines(edge.written));
}

// The list is taken by value, so kCallInfo stays unchanged for the next case. The number counts
// from 1.
std::vector<std::string> WithLine(std::vector<std::string> lines, size_t number, std::string text) {
  lines[number - 1] = std::move(text);
  return lines;
}

const std::vector<std::string> kCallInfo = [] {
  std::vector<std::string> lines(36, "");
  lines[0] = "Pat";
  lines[1] = "3";
  lines[4] = "20";
  lines[28] = "COM1";
  return lines;
}();

// CALLINFO.BBS as written back from kCallInfo with a speed code and 20 minutes.
std::vector<std::string> CallInfoWritten(const std::string& code) {
  std::vector<std::string> lines = {"Pat", code, "", " 0", " 20", "", "", " 0", " 0", "", "", "",
                                    " 0", " 0", " 0", " 0", "", "", "", "", "", " 0", " 0", "",
                                    " 0", " 0", "", "", "COM1", "", "", "", "", "", " 1", ""};
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    PartsEdgeCases, LineEdgeCase,
    ::testing::Values(
        EdgeCase{"DoorSysLocalInAnyCaseIsALocalCall", "DOOR.SYS", Lines(DoorSys({{1, "local"}})),
                 [](CallInfo& c) {
                   EXPECT_EQ(c.PortText, "COM0:");
                   EXPECT_EQ(c.PortNumber, 0);
                   EXPECT_TRUE(c.LocalMode);
                   EXPECT_EQ(c.SpeedText, "LOCAL");
                 }},
        EdgeCase{"DoorSysCom16IsLocal", "DOOR.SYS", Lines(DoorSys({{1, "COM16:"}})),
                 [](CallInfo& c) {
                   EXPECT_TRUE(c.LocalMode);
                   EXPECT_EQ(c.SpeedText, "LOCAL");
                 }},
        EdgeCase{"DoorSysCom15IsRemote", "DOOR.SYS", Lines(DoorSys({{1, "COM15:"}})),
                 [](CallInfo& c) {
                   EXPECT_EQ(c.PortNumber, 15);
                   EXPECT_FALSE(c.LocalMode);
                   EXPECT_EQ(c.SpeedText, "2400");
                 }},
        EdgeCase{"DoorSysRipIsColour", "DOOR.SYS", Lines(DoorSys({{20, "RIP"}})),
                 [](CallInfo& c) { EXPECT_TRUE(c.ColourOn); }},
        EdgeCase{"DoorSysNgIsNoColour", "DOOR.SYS", Lines(DoorSys({{20, "NG"}})),
                 [](CallInfo& c) { EXPECT_FALSE(c.ColourOn); }},
        EdgeCase{"DoorSysTimeRunOutGoesBackAsZeroNeverNegative", "DOOR.SYS", Lines(DoorSys({})),
                 [](CallInfo& c) { c.MinutesLeft = -3; },
                 {"COM1:", "2400", " 0", " 0", "",   "N",  "N",  "N",     "N",  "",   "",
                  "",      "",     "",   " 0", " 0", "",   "",   " 0",    "",   " 0", "",
                  "",      "",     "",   " 0", "",   " 0", " 0", " 0",    " 0", "",   "k33",
                  "k34",   "",     "",   "",   "N",  "",   "",   " 0",    " 0", "",   "10:10",
                  "",      " 0",   " 0", " 0", " 0", "",   " 0", " 0"}},
        EdgeCase{"DoorSysWithEmptyLine33IsNotCutShort", "DOOR.SYS",
                 Lines(DoorSys({{33, ""}, {34, ""}, {36, "Alias"}})),
                 [](CallInfo& c) { c.MinutesLeft = 30; },
                 {"COM1:", "2400", " 0", " 0", "",   "N",  "N",  "N",     "N",  "",    "",
                  "",      "",     "",   " 0", " 0", "",   "",   " 30",   "",   " 0",  "",
                  "",      "",     "",   " 0", "",   " 0", " 0", " 0",    " 0", "",    "",
                  "",      "",     "Alias", "", "N",  "",   "",   " 0",    " 0", "",    "10:10",
                  "",      " 0",   " 0", " 0", " 0", "",   " 0", " 0"}},
        EdgeCase{"DorinfoEndingInCtrlZHasTwelveLines", "DORINFO3.DEF",
                 Lines({"BBS", "A", "B", "COM1", "2400", "0", "Jo", "Ko", "Here", "1", "5", "60"}) +
                     "\x1a",
                 [](CallInfo& c) {
                   EXPECT_EQ(c.NodeNumber, 3);
                   c.MinutesLeft = 60;
                 },
                 {"BBS", "A", "B", "COM1", "2400", "0", "Jo", "Ko", "Here", "1", " 5", " 60"}},
        EdgeCase{"CallInfoCodeOneComesBackAsOne", "CALLINFO.BBS",
                 Lines(WithLine(kCallInfo, 2, "1")),
                 [](CallInfo& c) {
                   // Code 1 is shown as 300 but must return as the code, so the writer has to map
                   // the speed back.
                   EXPECT_EQ(c.SpeedText, "300");
                   c.MinutesLeft = 20;
                 },
                 CallInfoWritten("1")},
        EdgeCase{"CallInfoUnknownCodeSixStaysSix", "CALLINFO.BBS", Lines(WithLine(kCallInfo, 2, "6")),
                 [](CallInfo& c) {
                   // A code without a known speed is kept as its own text, which lets it return
                   // unchanged.
                   EXPECT_EQ(c.SpeedText, "6");
                   c.MinutesLeft = 20;
                 },
                 CallInfoWritten("6")},
        EdgeCase{"SfDoorsLogonSecondsZero", "SFDOORS.DAT",
                 Lines({"1", "Al", "pw", "Al", "0", "0", "10"}),
                 [](CallInfo& c) {
                   EXPECT_EQ(c.LogonTime, "0:0");
                   EXPECT_EQ(c.SpeedText, "LOCAL");
                   c.MinutesLeft = 10;
                 },
                 {" 1", "Al", "pw", "Al", "0", " 0", " 10", " 0", "", "", " 0", " 0", " 0", " 0",
                  " 0", " 0", "", "", "", "", "FALSE", "", "", " 0", " 0", " 0", " 0", " 0", " 0",
                  " 0", "", ""}},
        EdgeCase{"DorinfoLocalWritesCom0", "DORINFO1.DEF",
                 Lines({"BBS", "A", "B", "COM1", "LOCAL", "0", "Jo", "Ko", "Here", "1", "5", "60"}),
                 [](CallInfo& c) {
                   // With LocalMode set, the written port becomes COM0 although the file said
                   // COM1.
                   c.LocalMode = true;
                   c.MinutesLeft = 59;
                 },
                 {"BBS", "A", "B", "COM0", "LOCAL", "0", "Jo", "Ko", "Here", "1", " 5", " 59"}},
        EdgeCase{"DorinfoWithoutNodeDigitIsNode1", "DORINFO.DEF",
                 Lines({"BBS", "", "", "", "", "", "", "", "", "", "", ""}),
                 [](CallInfo& c) { EXPECT_EQ(c.NodeNumber, 1); }},
        EdgeCase{"GtUserLetterZIsSecurity1", "GTUSER.BBS", Lines({"z A B x 2400 ANSI 1 2 3 10:00"}),
                 [](CallInfo& c) { EXPECT_EQ(c.SecurityLevel, 1); }},
        EdgeCase{"GtUserHashIsSecurity63", "GTUSER.BBS", Lines({"# A ; x LOCAL NONE 1 2 3 10:00"}),
                 [](CallInfo& c) {
                   // The first character carries the level: # gives 63 here and z gives 1 in the
                   // case above. The lone semicolon in the third field stands for a blank last
                   // name.
                   EXPECT_EQ(c.SecurityLevel, 63);
                   EXPECT_EQ(c.LastName, " ");
                   EXPECT_EQ(c.SpeedText, "LOCAL");
                   EXPECT_TRUE(c.LocalMode);
                 }},
        EdgeCase{"Door32CommTypeZeroWithoutHandleIsLocal", "DOOR32.SYS",
                 Lines({"0", "-1", "0", "BBS", "1", "Sysop", "", "255", "60", "0", "1"}, "\n"),
                 [](CallInfo& c) {
                   EXPECT_EQ(c.SpeedText, "LOCAL");
                   EXPECT_FALSE(c.AnsiGraphics);
                   EXPECT_EQ(c.MinutesAllowed, 60);
                 }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace door::testing
