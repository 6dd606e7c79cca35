/*
 * Checks the two PCBoard modes, one started from PCBOARD.SYS and one from USERS.SYS, against a
 * temporary node folder. Reading goes from PCBOARD.SYS to the record number in it, through
 * PCBOARD.DAT to the path of the users file, and so to the caller's record. The tests then change
 * the call, write it back and compare whole files with fixtures, so a stray byte anywhere shows
 * up. The failure tests spoil one file and require the right exception, and several also check
 * that the files are unchanged.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "door/error_codes.h"
#include "door/kit_locations.h"
#include "door/run_end.h"
#include "tests/door/dropfiles/drop_file_test_support.h"

namespace door::testing {
namespace {

// A PCBoard node's folder: PCBOARD.SYS, PCBOARD.DAT naming the users file with DOS
// separators, and the users file under main/.
class PcboardFiles : public ::testing::Test {
 public:
  // The loop over bad inputs calls this again for each case, so it must put back every file that a
  // case can spoil or remove. The line names USERS while the file is users, so the reader has to
  // find it whatever its case.
  void SetUp() override {
    folder_.Copy("pcboard/pcboard.sys", "PCBOARD.SYS");
    folder_.Copy("pcboard/main/users", "main/users");
    WriteUsersLine(DosPath(folder_ / "main") + "\\USERS");
  }

  // PCBOARD.DAT with line 29 as given.
  void WriteUsersLine(const std::string& line29) {
    std::string dat = Bytes(Fixture("pcboard/pcboard.dat"));
    // Seven is the length of the marker @USERS@. If the fixture lost its marker, find would give
    // npos and replace would throw std::out_of_range.
    dat.replace(dat.find("@USERS@"), 7, line29);
    PutBytes(folder_ / "PCBOARD.DAT", dat);
  }

  // Turns /tmp/x/main into \tmp\x\main. No drive letter is added, because the reader refuses one.
  static std::string DosPath(const std::filesystem::path& path) {
    std::string text = path.string();
    for (char& c : text) {
      if (c == '/') c = '\\';
    }
    return text;
  }

  // These are public because the spoiling lambdas below reach them through a PcboardFiles&, which
  // protected access would not allow from a derived test.
  TempFolder folder_;
  ReaderHarness harness_;
  CallInfo call_;
};

TEST_F(PcboardFiles, PcboardSysModeReadsBothRecordsAndWritesOnlyTheChangedFields) {
  auto format = harness_.Read(folder_ / "PCBOARD.SYS", call_);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(call_.BbsKind, kBbsPcboardSys);
  EXPECT_EQ(harness_.checks.at(0).second, location::kCheckPcboardSys);
  EXPECT_TRUE(call_.LocalDisplay);
  EXPECT_FALSE(call_.PrinterOn);
  EXPECT_TRUE(call_.CallerAlarm);
  EXPECT_TRUE(call_.ErrorCorrecting);
  EXPECT_EQ(call_.GraphicsText, "Y");
  EXPECT_TRUE(call_.ColourOn);
  // The speed field is five characters wide, at offsets 18 to 22, so a longer word arrives cut
  // off.
  EXPECT_EQ(call_.SpeedText, "TELNE");
  EXPECT_EQ(call_.PortSpeedText, "38400");
  EXPECT_EQ(call_.UserRecord, 2);
  EXPECT_EQ(call_.FirstName, "HEDY");
  EXPECT_EQ(call_.Password, "FREQHOP");
  // The time is held in minutes since midnight: 14 * 60 + 5 = 845, the same moment as the text
  // 14:05 below.
  EXPECT_EQ(call_.LogonMinute, 14 * 60 + 5);
  EXPECT_EQ(call_.MinutesOnline, 3);
  EXPECT_EQ(call_.LogonTime, "14:05");
  EXPECT_EQ(call_.UserName, "HEDY LAMARR");
  EXPECT_EQ(call_.MinutesAllowed, 57);
  EXPECT_EQ(call_.NodeNumber, 2);
  EXPECT_EQ(call_.PortNumber, 1);
  // From record 2 of the users file.
  EXPECT_EQ(call_.City, "VIENNA");
  EXPECT_EQ(call_.WorkPhone, "555-0001");
  EXPECT_EQ(call_.LastCallDate, "12-25-93");
  EXPECT_EQ(call_.ExpertMode, "Y");
  EXPECT_EQ(call_.LastScanDate, "931220");
  EXPECT_EQ(call_.SecurityLevel, 110);
  EXPECT_EQ(call_.TimesOn, 42);
  EXPECT_EQ(call_.PageLength, 24);
  // 40000 does not fit a signed 16-bit word, so it reads as -25536.
  EXPECT_EQ(call_.Uploads, 40000 - 65536);  // a word, sign-extended
  // The comment keeps its padding to 30 characters, while the city above comes without any.
  EXPECT_EQ(call_.Comment, "Inventor" + std::string(22, ' '));
  EXPECT_EQ(call_.ExpirationDate, "940315");

  // Both values belong to PCBOARD.SYS alone, so the users file must come out byte for byte as it
  // was.
  call_.MinutesLeft = 33;
  call_.MinutesOnline = 9;
  format->Write(call_);
  EXPECT_EQ(Bytes(folder_ / "PCBOARD.SYS"), Bytes(Fixture("pcboard/pcboard.sys.expected")));
  EXPECT_EQ(Bytes(folder_ / "main/users"), Bytes(Fixture("pcboard/main/users")));
}

TEST_F(PcboardFiles, ChangedFieldsGoBackInPcboardsForm) {
  auto format = harness_.Read(folder_ / "PCBOARD.SYS", call_);
  call_.LocalDisplay = false;
  call_.GraphicsText = "G";
  call_.LastCallDate = "01-02-95";
  call_.City = "HOLLYWOOD";
  format->Write(call_);
  const std::string sys = Bytes(folder_ / "PCBOARD.SYS");
  // These two bytes hold the display switch as text: off is " 0".
  EXPECT_EQ(sys.substr(0, 2), " 0");
  // G is not copied as it stands; it goes back as N in this one-character field.
  EXPECT_EQ(sys.substr(11, 1), "N");
  // Records are 400 bytes and count from 1, so record 2 starts at (2 - 1) * 400 = 400.
  const std::string user = Bytes(folder_ / "main/users").substr(400, 400);
  // The call holds month-day-year and the record year-month-day: 01-02-95 becomes 950102.
  EXPECT_EQ(user.substr(87, 6), "950102");
  // The field is 24 characters wide, so the nine letters are followed by 15 spaces that wipe out
  // the old city.
  EXPECT_EQ(user.substr(25, 24), "HOLLYWOOD" + std::string(15, ' '));
}

struct UsersSysCase {
  const char* name;
  const char* fixture;
  const char* expected;
  const char* alias;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one from PcboardFiles.
class UsersSysMode : public PcboardFiles, public ::testing::WithParamInterface<UsersSysCase> {};

TEST_P(UsersSysMode, ReadsThreeFilesAndWritesEachBackInPlace) {
  // A Linux PCBoard clone's lower-case names, found from USERS.SYS's own.
  std::filesystem::rename(folder_ / "PCBOARD.SYS", folder_ / "pcboard.sys");
  std::filesystem::rename(folder_ / "PCBOARD.DAT", folder_ / "pcboard.dat");
  const auto path = folder_.Copy(GetParam().fixture, "users.sys");
  auto format = harness_.Read(path, call_);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(call_.BbsKind, kBbsUsersSys);
  EXPECT_EQ(call_.UserName, "HEDY LAMARR");
  EXPECT_EQ(call_.Password, "FREQHOP");
  EXPECT_EQ(call_.City, "VIENNA");
  EXPECT_EQ(call_.ExpertMode, "Y");
  EXPECT_EQ(call_.SecurityLevel, 110);
  // The users file's record gives another count, 40000 as a word, so this 7 shows that USERS.SYS
  // is the source in this mode.
  EXPECT_EQ(call_.Uploads, 7);
  EXPECT_EQ(call_.Comment, "Inventor");
  EXPECT_EQ(call_.MessagesLeft, 4);
  EXPECT_EQ(call_.Alias, GetParam().alias);
  EXPECT_EQ(call_.MinutesOnline, 0);  // PCBOARD.SYS's count is read in its own mode only
  EXPECT_EQ(call_.ExpirationDate, "940315");

  call_.MinutesLeft = 33;
  call_.MinutesOnline = 9;
  call_.TimeAdjust = -10;  // the sysop gave ten minutes
  format->Write(call_);
  EXPECT_EQ(Bytes(path), Bytes(Fixture(GetParam().expected)));
  // This is the same expected file as in the PCBOARD.SYS mode: with 33 and 9 minutes, both modes
  // must leave identical bytes.
  EXPECT_EQ(Bytes(folder_ / "pcboard.sys"), Bytes(Fixture("pcboard/pcboard.sys.expected")));
  EXPECT_EQ(Bytes(folder_ / "main/users"), Bytes(Fixture("pcboard/main/users.after-users-sys")));
}

// The two lengths differ by 27 bytes, and only the longer form yields an alias, with its trailing
// spaces kept.
INSTANTIATE_TEST_SUITE_P(
    BothForms, UsersSysMode,
    ::testing::Values(
        UsersSysCase{"Version1499Has258Bytes", "pcboard/users258.sys", "pcboard/users258.expected", ""},
        UsersSysCase{"Version1500Has285BytesAndAnAlias", "pcboard/users285.sys",
                     "pcboard/users285.expected", "Film Star                 "}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Bad input ends in a run-time failure before any file is written, never in a wrong file.
TEST_F(PcboardFiles, BadInputFailsWithItsCodeAndLeavesEveryFileAsItWas) {
  struct Case {
    const char* name;
    // Runs after a fresh SetUp and makes exactly one thing wrong, so the code and location below
    // can have only that cause.
    std::function<void(PcboardFiles&)> spoil;
    int code;
    int location;
  };
  const std::vector<Case> cases = {
      {"record number 0",
       [](PcboardFiles& f) {
         std::string sys = Bytes(f.folder_ / "PCBOARD.SYS");
         // The record number is a two-byte field at offsets 23 and 24. Records count from 1, so 0
         // names none.
         sys[23] = sys[24] = '\0';
         PutBytes(f.folder_ / "PCBOARD.SYS", sys);
       },
       kErrBadRecordNumber, location::kUsersFileRecordNumber},
      {"record past the users file's end",
       [](PcboardFiles& f) {
         std::string sys = Bytes(f.folder_ / "PCBOARD.SYS");
         sys[23] = 4;
         PutBytes(f.folder_ / "PCBOARD.SYS", sys);
       },
       kErrInputPastEnd, location::kReadUsersFile},
      {"DOS drive in PCBOARD.DAT", [](PcboardFiles& f) { f.WriteUsersLine("C:\\PCB\\MAIN\\USERS"); },
       kErrBadFileName, location::kUsersFilePath},
      {"no PCBOARD.DAT", [](PcboardFiles& f) { std::filesystem::remove(f.folder_ / "PCBOARD.DAT"); },
       ErrorCodeFromErrno(ENOENT), location::kReadPcboardDat},
      {"short PCBOARD.SYS",
       [](PcboardFiles& f) { PutBytes(f.folder_ / "PCBOARD.SYS", std::string(100, ' ')); },
       kErrInputPastEnd, location::kShortPcboardSys},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case may have changed or deleted a file, so the folder is set up anew.
    SetUp();
    c.spoil(*this);
    // Taken after the spoiling: the file must stay as the reader found it, not as the fixture has
    // it.
    const std::string sys_before = Bytes(folder_ / "PCBOARD.SYS");
    CallInfo call;
    try {
      harness_.Read(folder_ / "PCBOARD.SYS", call);
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "read succeeded";
    } catch (const RuntimeFailure& failure) {
      EXPECT_EQ(failure.Code(), c.code);
      EXPECT_EQ(failure.Location(), c.location);
    }
    EXPECT_EQ(Bytes(folder_ / "PCBOARD.SYS"), sys_before);
    EXPECT_EQ(Bytes(folder_ / "main/users"), Bytes(Fixture("pcboard/main/users")));
  }
}

TEST_F(PcboardFiles, DriveLetterErrorNamesTheFileAndLine) {
  WriteUsersLine("D:\\PCB\\USERS");
  try {
    harness_.Read(folder_ / "PCBOARD.SYS", call_);
    FAIL();
  } catch (const RuntimeFailure& failure) {
    EXPECT_NE(failure.Detail().find("PCBOARD.DAT line 29"), std::string::npos) << failure.Detail();
    EXPECT_NE(failure.Detail().find("D:"), std::string::npos);
  }
}

TEST_F(PcboardFiles, EmptyConnectSpeedEndsTheRunSilently) {
  std::string sys = Bytes(folder_ / "PCBOARD.SYS");
  // Five spaces blank the whole speed field. The run then ends with RunEnded, not with a
  // RuntimeFailure that would be reported.
  sys.replace(18, 5, "     ");
  PutBytes(folder_ / "PCBOARD.SYS", sys);
  EXPECT_THROW(harness_.Read(folder_ / "PCBOARD.SYS", call_), RunEnded);
}

TEST_F(PcboardFiles, ShortPcboardSysBesideUsersSysShowsTheNotice) {
  // A PCBOARD.SYS of 127 bytes still counts as short. Read by itself a short one raises a
  // RuntimeFailure; beside USERS.SYS it ends the run with a notice.
  PutBytes(folder_ / "PCBOARD.SYS", std::string(127, ' '));
  const auto path = folder_.Copy("pcboard/users258.sys", "USERS.SYS");
  std::string notice;
  auto context = harness_.Context();
  // The text is copied into a string because it is compared after the throw has unwound the
  // reader. Throwing keeps control from returning to the reader.
  context.end_with_notice = [&](std::string_view text) {
    notice = text;
    throw RunEnded(0);
  };
  auto format = SelectDropFileFormat("USERS.SYS");
  EXPECT_THROW(format->Read(path, call_, context), RunEnded);
  EXPECT_EQ(notice, "Error reading PCBOARD.SYS");
}

TEST_F(PcboardFiles, AByteFieldThatCannotHoldTheValueFailsBeforeAnythingIsWritten) {
  auto format = harness_.Read(folder_ / "PCBOARD.SYS", call_);
  // A byte holds at most 255. The minutes change as well, so PCBOARD.SYS would differ if it were
  // written before the range check.
  call_.SecurityLevel = 300;
  call_.MinutesLeft = 1;
  try {
    format->Write(call_);
    FAIL();
  } catch (const RuntimeFailure& failure) {
    EXPECT_EQ(failure.Location(), location::kPcboardFieldRange);
  }
  EXPECT_EQ(Bytes(folder_ / "PCBOARD.SYS"), Bytes(Fixture("pcboard/pcboard.sys")));
  EXPECT_EQ(Bytes(folder_ / "main/users"), Bytes(Fixture("pcboard/main/users")));
}

TEST_F(PcboardFiles, ShortUsersSysFailsAtRead) {
  // 270 bytes lies between the two known lengths, 258 and 285, and must not pass for the shorter
  // form with something after it.
  PutBytes(folder_ / "USERS.SYS", Bytes(Fixture("pcboard/users285.sys")).substr(0, 270));
  try {
    harness_.Read(folder_ / "USERS.SYS", call_);
    FAIL();
  } catch (const RuntimeFailure& failure) {
    EXPECT_EQ(failure.Code(), kErrInputPastEnd);
    EXPECT_EQ(failure.Location(), location::kReadUsersSys);
  }
}

}  // namespace
}  // namespace door::testing

namespace door::testing {
namespace {

TEST_F(PcboardFiles, PcbdatNamesPcboardDatElsewhere) {
  std::filesystem::create_directories(folder_ / "pcb");
  std::filesystem::rename(folder_ / "PCBOARD.DAT", folder_ / "pcb/PCBOARD.DAT");
  // The variable has to be set before the read. PCBOARD.DAT still holds the full path of the users
  // file, so moving it does not affect that lookup.
  harness_.environment["PCBDAT"] = DosPath(folder_ / "pcb") + "\\pcboard.dat";
  std::string sys = Bytes(folder_ / "PCBOARD.SYS");
  sys[125] = '0';  // a local call
  PutBytes(folder_ / "PCBOARD.SYS", sys);
  harness_.Read(folder_ / "PCBOARD.SYS", call_);
  // The city is in the users file, so finding it proves that the moved PCBOARD.DAT was used.
  EXPECT_EQ(call_.City, "VIENNA");
  EXPECT_EQ(call_.PortNumber, 0);
}

}  // namespace
}  // namespace door::testing
