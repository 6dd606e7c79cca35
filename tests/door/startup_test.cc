// On the disk (the start-up fixture's folder): named pipes, links, permissions and real
// descriptors in the node's folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "door/configuration.h"
#include "door/error_codes.h"
#include "door/kit_locations.h"
#include "door/platform/line_status.h"
#include "door/platform/posix_file_system.h"
#include "door/run_end.h"
#include "tests/door/startup_fixture.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using testing::StartupFixture;

// Gives these tests their own suite on the shared fixture. Single starts go through RunInit or
// door_; a table of cases builds a fresh FakePlatform and Door for each row, because a run leaves
// its screen, line and call behind. The folder may be shared between rows, and then GATWRT.ERR has
// to be removed before each start.
class Startup : public StartupFixture {};

TEST_F(Startup, NoConfigurationFileNamedShowsTheBigErrorAndLogsNothing) {
  EXPECT_EQ(RunInit({}), 0);
  // Columns 20 to 60 are 41 cells, exactly the length of the message.
  EXPECT_EQ(Row(20, 20, 60), "No Configuration file has been specified!");
  EXPECT_FALSE(ErrorLogExists());
  EXPECT_EQ(platform_.line.OpenCount(), 0);
}

TEST_F(Startup, AMissingOrShortConfigurationFileEndsInErrorStop) {
  // Two lines where the door needs four: the drop file's path, the BBS's name, and the sysop's
  // first and last names.
  WriteFile("short.cfg", "/bbs/DOOR.SYS\r\nSynchronet\r\n");
  const struct {
    std::string name;
    const char* text;
    const char* logged;
  } cases[] = {
      {"missing.cfg", "File not found", "ERROR #  53  in Line 100 "},
      {"short.cfg", "Input Past End", "ERROR #  62  in Line 101 "},
      {"", "Path/File access error", "ERROR #  75  in Line 100 "},  // the folder itself
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    Door door(platform.GetWithFilesOnDisk());
    DoorAccess(door).End().SetLogDirectory(dir_);
    // The rows share one folder, so an entry left by the row before could satisfy or spoil the
    // search below.
    std::filesystem::remove(dir_ / "GATWRT.ERR");
    // A failed start still makes Run return 0; the failure is told by the screen and the log, not
    // by the result.
    EXPECT_EQ(door.Run([&] { door.Start({Path(c.name).string()}, {}); }), 0);
    // The last column is worked out from the text: "File not found" has 14 characters, so 19 + 14
    // gives columns 20 to 33.
    EXPECT_EQ(RowText(DoorAccess(door).LocalScreen(), 20, 20, 19 + std::string(c.text).size()), c.text);
    EXPECT_NE(ErrorLog().find(c.logged), std::string::npos) << ErrorLog();
    // The screen names the file, so the sysop sees which one.
    EXPECT_NE(RowText(DoorAccess(door).LocalScreen(), 22).find(Path(c.name).string()), std::string::npos);
  }
}

TEST_F(Startup, BadConfigurationFilesEndInErrorStopWithTheirCodes) {
  const struct {
    const char* name;
    // A std::string with an explicit length where a NUL is inside, since a plain literal would end
    // there. That row's 19 bytes are 8 of path, 2 of CR LF, and three lines of 3 bytes each.
    std::string content;
    // The location shows how far the start got: 101 is too few lines, 102 a path line that is
    // refused, 111 a name of no known format, and 140 the reading of the drop file. The garbage
    // row holds four LFs, so it passes the line count and fails later, on its name.
    const char* logged;
  } cases[] = {
      {"empty", "", "ERROR #  62  in Line 101 "},
      {"three lines", "DOOR.SYS\r\nBBS\r\nJane\r\n", "ERROR #  62  in Line 101 "},
      {"NUL in the path", std::string("DO\0R.SYS\r\nB\r\nJ\r\nS\r\n", 19), "ERROR #  64  in Line 102 "},
      // Too long for a path: the check cannot say it is missing, the reader's open says why.
      {"overlong path", "/" + std::string(5000, 'a') + "/DOOR.SYS\nB\nJ\nS\n", "ERROR #  64  in Line 140 "},
      {"binary garbage", "\xff\xfe\x01\x1b[2J\r\r\n\x80\n\n\n", "ERROR #  64  in Line 111 "},
  };
  for (const auto& c : cases) {
    WriteFile("bad.cfg", c.content);
    FakePlatform platform;
    Door door(platform.GetWithFilesOnDisk());
    DoorAccess(door).End().SetLogDirectory(dir_);
    // One folder serves all the rows, so the log of the row before has to go first.
    std::filesystem::remove(dir_ / "GATWRT.ERR");
    EXPECT_EQ(door.Run([&] { door.Start({Path("bad.cfg").string()}, {}); }), 0) << c.name;
    if (c.logged == nullptr) {
      EXPECT_FALSE(ErrorLogExists()) << c.name;
    } else {
      EXPECT_NE(ErrorLog().find(c.logged), std::string::npos) << c.name << ": " << ErrorLog();
    }
  }
}

TEST_F(Startup, AnUnknownDropFileNameListsEveryFormatThenIsLoggedWithItsPath) {
  WriteFile("vr.cfg", "/bbs/node1/CHAIN.TXT\nSynchronet\nJane\nSysop\n");
  std::string listed;
  // The list of formats has to be caught while the door waits, as the error screen comes after it.
  // The joined text holds two bars even if the rows are blank, so the guard lets just the first
  // wait be recorded.
  platform_.waiter.WhenWaiting([&] {
    if (listed.empty()) listed = Row(2, 1, 72) + "|" + Row(3, 1, 61) + "|" + Row(4, 1, 65);
  });
  // Set before the start because the notice and the standard error message open with it; where it
  // is not set they say "The door".
  DoorAccess(door_).Call().ProductName = "Virelanthorne";
  EXPECT_EQ(RunInit({Path("vr.cfg").string(), "/FD"}), 0);
  EXPECT_EQ(listed,
            "Configuration error!  You must specify the path to one of the following:|"
            "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,|"
            "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, TRIBBS.SYS, or DOOR32.SYS.");
  EXPECT_EQ(Row(20, 20, 32), "Bad file name");
  // The whole log is compared, not searched, so a second entry or an extra line would fail the
  // test too.
  EXPECT_EQ(ErrorLog(),
            "Gatewright: ERROR #  64  in Line 111  ON 12-23-2026 AT 14:05:14\r\n"
            "    /bbs/node1/CHAIN.TXT (" + Path("vr.cfg").string() +
                " line 1) names none of DOOR.SYS, DOOR32.SYS, CALLINFO.BBS, DORINFOx.DEF, "
                "SFDOORS.DAT, USERINFO.DAT, GTUSER.BBS, TRIBBS.SYS, PCBOARD.SYS, USERS.SYS\r\n");
  // The notice is wrapped for an 80-column terminal: its first line is 79 characters long, and the
  // next word, "sysop", would take it to 85.
  EXPECT_EQ(platform_.line.Sent(),
            "\r\nVirelanthorne could not start: the drop file's name is not one it can read. The\r\n"
            "sysop has been told.\r\n");
  // Searching backwards from position 0 can match at the very start and nowhere else, so this is a
  // "starts with" test that leaves the rest of the detail open.
  EXPECT_EQ(platform_.console.standard_error.rfind(
                "Virelanthorne could not start: the drop file's name is not one it can read (Bad "
                "file name, location 111): /bbs/node1/CHAIN.TXT (",
                0),
            0u)
      << platform_.console.standard_error;
  EXPECT_EQ(DoorAccess(door_).Call().BbsProgramName, "Synchronet");
  EXPECT_EQ(DoorAccess(door_).Call().SysopName, "Jane Sysop");
  EXPECT_EQ(DoorAccess(door_).Call().DropFilePath, "/bbs/node1/CHAIN.TXT");
}

TEST_F(Startup, ADriveLetterInTheDropFileLineIsAClearErrorNamingTheFileAndLine) {
  // The drive appears after the token is replaced: %PCBDRIVE% becomes C:, and the error quotes the
  // line in that form, with its backslashes kept, rather than as the sysop typed it.
  WriteFile("vr.cfg", "%PCBDRIVE%\\PCB\\PCBOARD.SYS\r\nPCBoard\r\nJ\r\nS\r\n");
  EXPECT_EQ(RunInit({Path("vr.cfg").string()}, {{"PCBDRIVE", "C:"}}), 0);
  EXPECT_EQ(Row(20, 20, 32), "Bad file name");
  EXPECT_NE(Row(22).find("vr.cfg, line 1: \"C:\\PCB\\PCBOARD.SYS\" names a DOS drive"),
            std::string::npos)
      << Row(22);
  EXPECT_NE(ErrorLog().find("ERROR #  64  in Line 102 "), std::string::npos);
}

TEST_F(Startup, ALocalStartFillsTheCallTakesTheTerminalAndOpensNoLine) {
  // One fixed time feeds four fields: 9:07 on March 4, 2026 gives "09:07", the minute 9 * 60 + 7 =
  // 547 for both logon and start, and the date "030426" as month, day and year.
  platform_.clock.SetWallTime({2026, 3, 4, 9, 7, 0});
  // The call and the terminal are examined inside Run, while the local session is still up, since
  // Exit gives the terminal back.
  EXPECT_EQ(door_.Run([&] {
    door_.Start({"Local"}, {});
    const CallInfo& call = DoorAccess(door_).Call();
    EXPECT_EQ(call.UserName, "SysOp");
    EXPECT_EQ(call.FirstName, "SysOp");
    EXPECT_EQ(call.MinutesAllowed, 999);
    EXPECT_EQ(call.TimesOn, 1);
    EXPECT_EQ(call.BbsProgramName, "Local");
    EXPECT_EQ(call.PortNumber, 1);
    EXPECT_EQ(call.NodeNumber, 1);
    EXPECT_TRUE(call.LocalMode);
    EXPECT_TRUE(call.LocalDisplay);
    EXPECT_EQ(call.LogonTime, "09:07");
    EXPECT_EQ(call.LogonMinute, 9 * 60 + 7);
    EXPECT_EQ(call.StartMinute, 9 * 60 + 7);
    EXPECT_EQ(call.LastCallDate, "030426");
    EXPECT_EQ(call.SpeedText, "LOCAL");
    EXPECT_EQ(call.PortSpeedText, "LOCAL");
    EXPECT_TRUE(call.AnsiGraphics);
    EXPECT_TRUE(call.ColourOn);
    EXPECT_EQ(call.BbsKind, kBbsNone);
    EXPECT_TRUE(platform_.console.Attached());
    EXPECT_EQ(platform_.console.attached_device, "");
    door_.Exit(Ending::kFarewell);
  }),
            0);
  EXPECT_EQ(platform_.line.OpenCount(), 0);
  EXPECT_FALSE(ErrorLogExists());
  bool returning = false;
  // The row depends on where the cursor was left, so rows 1 to 23 are all tried; 24 and 25 belong
  // to the status line and are checked below.
  for (int row = 1; row <= 23; ++row) returning |= Row(row, 1, 26) == "Returning you to the shell";
  EXPECT_TRUE(returning);
  // The status line is gone from the sysop's terminal when the game is over.
  ASSERT_TRUE(platform_.console.Shown().has_value());
  // Both the door's own screen and what the terminal shows are checked, as clearing the first
  // without sending it on would leave the status line in the sysop's shell.
  for (int row : {24, 25}) {
    EXPECT_EQ(Row(row), std::string(80, ' ')) << row;
    EXPECT_EQ(platform_.console.Shown()->RowText(row), std::string(80, ' ')) << row;
  }
}

TEST_F(Startup, ALocalStartWithoutATerminalSaysSoAndEnds) {
  // The fake refuses the terminal with this text, and the door has to pass it on word for word to
  // the screen and the standard error stream.
  platform_.console.attach_error = "standard input is not a terminal";
  EXPECT_EQ(RunInit({"LOCAL"}), 0);
  EXPECT_EQ(Row(20, 20, 37), "Device unavailable");
  // The text breaks off at "te" because 60 columns are read here; the standard error below carries
  // the sentence whole.
  EXPECT_EQ(Row(22, 1, 60), "A local start needs the terminal: standard input is not a te");
  EXPECT_NE(ErrorLog().find("ERROR #  68  in Line 103 "), std::string::npos);
  // No caller is told (there is none); the sysop reads it on the standard error stream.
  EXPECT_EQ(platform_.line.OpenCount(), 0);
  EXPECT_EQ(platform_.console.standard_error,
            "The door could not start: the local start could not take the terminal (Device "
            "unavailable, location 103): A local start needs the terminal: standard input is "
            "not a terminal\n");
}

TEST_F(Startup, CheckDropFileShowsItsMessageWaitsAndStopsWithFileNotFound) {
  std::string during_wait;
  uint8_t attribute = 0;
  // There is no first-wait guard here: should the hook run again, the later values replace the
  // earlier ones, so the message must still be on row 19 by then.
  platform_.waiter.WhenWaiting([&] {
    during_wait = Row(19, 20, 46);
    attribute = AttributeAt(19, 20);
  });
  // Time is read from the fake clock, so the waits add up exactly and the total can be compared
  // with 3 + 2 = 5 seconds.
  const TimePoint start = platform_.clock.Monotonic();
  // Called directly but still inside Run, because a missing file ends the door from within
  // CheckDropFile and Run is what turns that into a result of 0.
  EXPECT_EQ(door_.Run([&] { DoorAccess(door_).Start().CheckDropFile(Path("DOOR.SYS"), location::kCheckDoorSys); }), 0);
  EXPECT_EQ(during_wait, "Error reading System File!!");
  EXPECT_EQ(attribute, 0x0C);
  EXPECT_EQ(Row(20, 20, 33), "File not found");
  EXPECT_TRUE(DoorAccess(door_).Call().LocalMode);
  EXPECT_NE(ErrorLog().find("ERROR #  53  in Line 30 "), std::string::npos);
  // Three seconds for the message, two for the error screen.
  EXPECT_EQ(platform_.clock.Monotonic() - start, std::chrono::seconds(5));
}

TEST_F(Startup, CheckDropFileReturnsAtOnceWhenTheFileIsThere) {
  WriteFile("door.sys", "COM1:\r\n");
  // Run returns normally even when the start fails, so the flag is what proves that CheckDropFile
  // came back to its caller.
  bool returned = false;
  door_.Run([&] {
    DoorAccess(door_).Start().CheckDropFile(Path("door.sys"), location::kCheckDoorSys);
    returned = true;
  });
  EXPECT_TRUE(returned);
  EXPECT_FALSE(ErrorLogExists());
}

// A DOOR.SYS for a caller on COM1 at 38400 with colour, through line 19 (the minutes).
constexpr const char* kRemoteDoorSys =
    "COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nY\r\nY\r\nY\r\nAda Lovelace\r\n"
    "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";

TEST_F(Startup, AMissingDropFileIsToldToTheCallerTheLogAndTheStandardError) {
  // The configuration names a DOOR.SYS that is never written.
  WriteConfigFor("DOOR.SYS");
  DoorAccess(door_).Call().ProductName = "Virelanthorne";
  // What had been sent by the first wait is kept apart from the final total. Both must equal the
  // notice, so the caller neither waits for the error screen's pauses nor gets anything after
  // them.
  std::string during_wait, sent_by_then;
  platform_.waiter.WhenWaiting([&] {
    if (!during_wait.empty()) return;
    during_wait = Row(19, 20, 46);
    sent_by_then = platform_.line.Sent();
  });
  EXPECT_EQ(RunInit({Path("vr.cfg").string(), "/FD"}), 0);
  EXPECT_EQ(during_wait, "Error reading System File!!");
  EXPECT_EQ(Row(20, 20, 33), "File not found");
  // The call has become local although /FD named a line, and the comparison of Sent below shows
  // that the error screen stayed off that line.
  EXPECT_TRUE(DoorAccess(door_).Call().LocalMode);
  // The caller hears at once, in plain text, on the line /FD names; nothing else is sent.
  const std::string notice =
      "\r\nVirelanthorne could not start: the drop file was not found. The sysop has been\r\n"
      "told.\r\n";
  EXPECT_EQ(sent_by_then, notice);
  EXPECT_EQ(platform_.line.Sent(), notice);
  EXPECT_EQ(platform_.line.LastOpenRequest().use_fossil, true);
  // Built once and used for both the log and the standard error, which must carry the same detail:
  // the path tried, the folder searched in any letter case, and the configuration line it came
  // from.
  const std::string detail = Path("DOOR.SYS").string() +
                             " was not found, nor DOOR.SYS in any letter case in " +
                             dir_.string() + "; " + Path("vr.cfg").string() +
                             " line 1 reads \"" + Path("DOOR.SYS").string() + "\"";
  EXPECT_EQ(ErrorLog(), "Gatewright: ERROR #  53  in Line 30  ON 12-23-2026 AT 14:05:14\r\n    " +
                            detail + "\r\n");
  EXPECT_EQ(platform_.console.standard_error,
            "Virelanthorne could not start: the drop file was not found (File not found, "
            "location 30): " + detail + "\n");
}

TEST_F(Startup, WithoutALineToBeHadTheNoticeIsLeftOutAndTheRestStillSaysIt) {
  WriteConfigFor("DOOR.SYS");
  EXPECT_EQ(RunInit({Path("vr.cfg").string()}), 0);  // a direct port, and no DOOR_COM1
  EXPECT_EQ(platform_.line.OpenCount(), 0);
  EXPECT_EQ(platform_.line.Sent(), "");
  // Having no line for the notice must not hide the first failure: the log still says 53 at
  // location 30, not the 68 of a line that cannot be opened.
  EXPECT_NE(ErrorLog().find("ERROR #  53  in Line 30 "), std::string::npos);
  EXPECT_EQ(platform_.console.standard_error.rfind("The door could not start: the drop file", 0), 0u)
      << platform_.console.standard_error;
}

TEST_F(Startup, TheDropFileIsFoundWhateverTheLetterCaseOfItsName) {
  const struct {
    const char* configured;
    const char* on_disk;
  } cases[] = {
      {"DOOR.SYS", "door.sys"},      // a BBS asked for a lower-case name
      {"DOOR32.SYS", "door32.sys"},  // the name one BBS always writes
      {"door.sys", "DOOR.SYS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.on_disk);
    // A folder for each row, because door.sys and DOOR.SYS side by side would be the ambiguous
    // case that the next test expects to fail.
    test::TempFolder folder;
    const std::filesystem::path file = folder.Path() / c.on_disk;
    // The content has to suit the format that the name selects, since a DOOR.SYS and a DOOR32.SYS
    // lay out their lines differently.
    test::WriteFile(file, std::string(c.on_disk) == "door32.sys"
                              ? "0\r\n-1\r\n0\r\nBBS\r\n1\r\nAda\r\nada\r\n10\r\n60\r\n1\r\n1\r\n"
                              : kRemoteDoorSys);
    test::WriteFile(folder.Path() / "vr.cfg",
                    (folder.Path() / c.configured).string() + "\r\nBBS\r\nJane\r\nSysop\r\n");
    FakePlatform platform;
    Door door(platform.GetWithFilesOnDisk());
    DoorAccess(door).End().SetLogDirectory(folder.Path());
    // Read before the run, so that the comparison at the end can tell whether the file was written
    // back.
    const std::string before = test::ReadFile(file);
    door.Run([&] {
      door.Start({(folder.Path() / "vr.cfg").string(), "/FD"}, {});
      door.Exit(Ending::kQuiet);
    });
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "GATWRT.ERR"))
        << test::ReadFile(folder.Path() / "GATWRT.ERR");
    // An absent log alone would not show that the file was found and read; a user name does. The
    // two entries counted next are the drop file and vr.cfg.
    EXPECT_NE(DoorAccess(door).Call().UserName, "");
    // Written back under its own name: no second file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
    // A rewritten file is expected for DOOR.SYS; the DOOR32.SYS row is left out of that check.
    if (std::string(c.on_disk) != "door32.sys") {
      EXPECT_NE(test::ReadFile(file), before);
    }
  }
}

TEST_F(Startup, TwoDropFilesThatDifferOnlyInLetterCaseAreAnErrorNamingBoth) {
  // Neither file has the exact name that is configured, so the search by letter case finds two
  // candidates and must not pick one. This needs a file system that tells the two names apart.
  WriteFile("door.sys", kRemoteDoorSys);
  WriteFile("Door.Sys", kRemoteDoorSys);
  WriteConfigFor("DOOR.SYS");
  EXPECT_EQ(RunInit({Path("vr.cfg").string(), "/FD"}), 0);
  EXPECT_EQ(Row(20, 20, 32), "Bad file name");
  const std::string log = ErrorLog();
  EXPECT_EQ(log.rfind("Gatewright: ERROR #  64  in Line 110 ", 0), 0u) << log;
  EXPECT_NE(log.find("\r\n    " + Path("DOOR.SYS").string() + " is not there"), std::string::npos)
      << log;
  // The names are listed in byte order, "D" before "d", although door.sys was written first.
  EXPECT_NE(log.find("Door.Sys, door.sys\r\n"), std::string::npos) << log;
  EXPECT_EQ(ReadFile(Path("door.sys")), kRemoteDoorSys);  // neither is touched
  EXPECT_NE(platform_.line.Sent().find("the drop file's name matches more than one file."),
            std::string::npos);
}

TEST_F(Startup, ADropFileThatIsNotWhatItSeemsIsAnErrorAndIsLeftAsItWas) {
  // A 2 MiB DOOR.SYS used to be read cut short and written back cut.
  const std::string big = std::string(kRemoteDoorSys) + std::string(2 * 1024 * 1024, ' ');
  // The file opens with 19 good lines and the rest is blanks, so its size is the one thing wrong
  // with it.
  WriteFile("DOOR.SYS", big);
  WriteConfigFor("DOOR.SYS");
  DoorAccess(door_).Call().ProductName = "Virelanthorne";
  EXPECT_EQ(RunInit({Path("vr.cfg").string(), "/FD"}), 0);
  EXPECT_EQ(Row(20, 20, 27), "Overflow");
  EXPECT_NE(ErrorLog().find("ERROR #  6  in Line 140 "), std::string::npos) << ErrorLog();
  // Compared whole, as a file cut short and written back would still begin with the right lines.
  EXPECT_EQ(ReadFile(Path("DOOR.SYS")), big);
  EXPECT_EQ(platform_.line.Sent(),
            "\r\nVirelanthorne could not start: the drop file could not be read. The sysop has\r\n"
            "been told.\r\n");

  // A named pipe: an error at once, never a wait for a writer.
  FakePlatform platform;
  Door door(platform.GetWithFilesOnDisk());
  DoorAccess(door).End().SetLogDirectory(dir_);
  // mkfifo fails when the name already exists, so the large file has to go first. The log goes
  // too, or its earlier entry would remain.
  std::filesystem::remove(Path("DOOR.SYS"));
  std::filesystem::remove(Path("GATWRT.ERR"));
  // Fatal, because without the pipe the rest would be testing a missing file instead.
  ASSERT_EQ(::mkfifo(Path("DOOR.SYS").c_str(), 0644), 0);
  // Nothing ever writes to the pipe, so a plain blocking open for reading would hang the test here
  // instead of failing it.
  door.Run([&] { door.Start({Path("vr.cfg").string(), "/FD"}, {}); });
  EXPECT_NE(ErrorLog().find("ERROR #  75  in Line 140 "), std::string::npos) << ErrorLog();
  EXPECT_NE(ErrorLog().find("DOOR.SYS is a named pipe, not a file\r\n"), std::string::npos);
}

TEST_F(Startup, ControlBytesInNamesFromTheDropFileBecomeVisibleText) {
  const struct {
    const char* file;
    std::string content;
    // A pointer to member lets one table check a different field in each row. ESC, BEL and DEL
    // each turn into one "?" and the rest of the sequence stays as text: ESC [ 2 J becomes "?[2J".
    // For the first name, "Eve", ESC "[2J Smith" is also cut at the space and gives "Eve?[2J".
    std::string CallInfo::*field;
    const char* expected;
  } cases[] = {
      {"DOOR.SYS",
       "COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nY\r\nY\r\nY\r\nEve\x1b[2J\x1b]0;x\a\r\n"
       "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n",
       &CallInfo::UserName, "Eve?[2J?]0;x?"},
      {"DOOR.SYS",
       "COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nY\r\nY\r\nY\r\nEve\x1b[2J Smith\r\n"
       "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n",
       &CallInfo::FirstName, "Eve?[2J"},
      {"DOOR32.SYS", "2\r\n-1\r\n38400\r\nBBS\x1b[5m\r\n1\r\nEve Real\r\n\x7f\x01h\r\n\r\n\r\n",
       &CallInfo::UserName, "??h"},
      {"DOOR32.SYS", "2\r\n-1\r\n38400\r\nBBS\x1b[5m\r\n1\r\nEve Real\r\n\x7f\x01h\r\n\r\n\r\n",
       &CallInfo::BbsName, "BBS?[5m"},
      // No handle: the real name is the player's.
      {"DOOR32.SYS", "2\r\n-1\r\n38400\r\nBBS\r\n1\r\nEve Real\r\n\r\n\r\n\r\n",
       &CallInfo::UserName,
       "Eve Real"},
      {"DORINFO1.DEF", "Board\x1b\r\nJane\x1b[H\r\nSysop\r\nCOM1\r\n2400 BAUD\r\n0\r\nEve\r\nX\r\n"
       "\r\n\r\n\r\n\r\n",
       &CallInfo::BbsName, "Board?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    test::TempFolder folder;
    test::WriteFile(folder / c.file, c.content);
    test::WriteFile(folder / "vr.cfg", (folder / c.file).string() + "\r\nBBS\r\nJ\r\nS\r\n");
    FakePlatform platform;
    Door door(platform.GetWithFilesOnDisk());
    DoorAccess(door).End().SetLogDirectory(folder.Path());
    door.Run([&] { door.Start({(folder / "vr.cfg").string(), "/FD"}, {}); });
    // The member selection c.field binds tighter than the .* operator, so no parentheses are
    // needed around it.
    EXPECT_EQ(DoorAccess(door).Call().*c.field, c.expected);
  }
}

TEST_F(Startup, WithoutFdTheLineIsTheDeviceDoorComNamesAndNoneIsAClearFailure) {
  WriteFile("DOOR.SYS", kRemoteDoorSys);
  WriteConfigFor("DOOR.SYS");
  // The drop file says COM1 and neither /FD nor DOOR_COM1 is given, so the door has a port number
  // but no device to open for it.
  EXPECT_EQ(RunInit({Path("vr.cfg").string(), "/7"}), 0);
  EXPECT_EQ(platform_.line.OpenCount(), 0);
  EXPECT_EQ(Row(20, 20, 37), "Device unavailable");
  // The message can run over the end of row 22. Rows are read at full width, so joining them
  // restores a phrase that was split between the two.
  const std::string detail = Row(22) + Row(23);
  EXPECT_NE(detail.find("DOOR_COM1 names no device"), std::string::npos) << detail;
  EXPECT_NE(detail.find("/FD"), std::string::npos) << detail;
  EXPECT_NE(ErrorLog().find("ERROR #  68  in Line 182 "), std::string::npos);

  FakePlatform platform;
  Door door(platform.GetWithFilesOnDisk());
  DoorAccess(door).End().SetLogDirectory(dir_);
  door.Run([&] {
    // The same drop file with a device for COM1 now opens. The /7 switch arrives as the IRQ, both
    // in the call and in the request.
    door.Start({Path("vr.cfg").string(), "/7"}, {{"DOOR_COM1", "/dev/ttyUSB0"}});
    EXPECT_FALSE(DoorAccess(door).Call().LocalMode);
    EXPECT_EQ(DoorAccess(door).Call().IrqNumber, 7);
    const OpenRequest& request = platform.line.LastOpenRequest();
    EXPECT_FALSE(request.use_fossil);
    EXPECT_EQ(request.device_path, "/dev/ttyUSB0");
    EXPECT_EQ(request.port, 1);
    EXPECT_EQ(request.irq, 7);
    EXPECT_EQ(request.speed, 0u);
    EXPECT_EQ(request.flow_control, 3);
    // Idle in the refresh window: the line is re-initialised on the same device.
    DoorAccess(door).Call().MinutesAllowed = 60;
    DoorAccess(door).Call().MinutesLeft = 60;
    // The fake clock is moved to stand for 51 seconds without a key; the check after it then finds
    // the line due for its refresh.
    platform.clock.Advance(std::chrono::seconds(51));
    DoorAccess(door).Input().CheckTimeLimits();
    EXPECT_EQ(platform.line.LastOpenRequest().device_path, "/dev/ttyUSB0");
  });
  // The device path inside the run would match even if the first request were still the last one.
  // The count of 2, the opening and the refresh, proves that the line was opened again.
  EXPECT_EQ(platform.line.OpenCount(), 2);
}

// The line says which step of its opening failed and in its own words; the log names the
// location of that step, and the caller, with no line to be told on, is told nothing.
TEST_F(Startup, ALineThatCannotBeOpenedIsLoggedAtTheStepThatFailed) {
  WriteFile("DOOR.SYS", kRemoteDoorSys);
  WriteConfigFor("DOOR.SYS");
  WriteFile("DOOR32.SYS", "2\r\n41\r\n38400\r\nModern BBS\r\n42\r\nGrace Hopper\r\n"
                          "Amazing\r\n255\r\n60\r\n1\r\n3\r\n");
  WriteFile("vr32.cfg", Path("DOOR32.SYS").string() + "\r\nModern\r\nJane\r\nSysop\r\n");
  const std::string config = Path("vr.cfg").string();
  const std::string refused = "could not connect to the BBS at 127.0.0.1:2323 and [::1]:2323: "
                              "Connection refused";
  struct Case {
    LineStatus failure;
    std::vector<std::string> arguments;
    std::string logged;  // the entry after its date and time
  };
  // Each step has its own location: opening the device 180, setting it up 181, the loopback port
  // 112, and the handle 183. With no detail from the line, as in the last row, the entry has no
  // second line at all.
  for (const Case& c : {
           Case{{kErrDeviceUnavailable, LineStep::kDeviceOpen, "/dev/ttyS9"},
                {config, "/7"},
                "ERROR #  68  in Line 180 \n    /dev/ttyS9\r\n"},
           Case{{kErrDeviceUnavailable, LineStep::kDeviceSetup, "not a terminal"},
                {config, "/7"},
                "ERROR #  68  in Line 181 \n    not a terminal\r\n"},
           Case{{kErrDeviceUnavailable, LineStep::kLoopback, refused},
                {config, "/SOCKET=2323"},
                "ERROR #  68  in Line 112 \n    " + refused + "\r\n"},
           Case{{kErrDeviceUnavailable, LineStep::kHandle, ""},
                {Path("vr32.cfg").string()},
                "ERROR #  68  in Line 183 \n"},
       }) {
    std::filesystem::remove(Path("GATWRT.ERR"));
    FakePlatform platform;
    // Without this the handle row would pass for the wrong reason: a descriptor that is not open
    // also logs 68 at location 183, before the line is ever asked to open.
    platform.devices.descriptors[41] = DescriptorKind::kSocket;
    platform.line.open_failure = c.failure;
    Door door(platform.GetWithFilesOnDisk());
    DoorAccess(door).End().SetLogDirectory(dir_);
    EXPECT_EQ(door.Run([&] { door.Start(c.arguments, {{"DOOR_COM1", "/dev/ttyS9"}}); }), 0);
    // The entry without its date and time: "...in Line 180  ON 12-23-2026 AT 14:05:14\r\n".
    std::string logged = ErrorLog();
    const size_t error = logged.find("ERROR #");
    const size_t on = logged.find(" ON ");
    const size_t line_end = logged.find("\r\n");
    // Fatal, since the cutting below would throw or take the wrong piece if one of the marks were
    // missing.
    ASSERT_TRUE(error != std::string::npos && on != std::string::npos &&
                line_end != std::string::npos)
        << logged;
    logged = logged.substr(error, on - error) + "\n" + logged.substr(line_end + 2);
    EXPECT_EQ(logged, c.logged);
    EXPECT_FALSE(platform.line.IsOpen()) << c.logged;
    EXPECT_EQ(platform.line.Sent(), "") << c.logged;
  }
}

TEST_F(Startup, WithFdAndNoAnswerFromTheLineTheNoticeShowsAndTheCallGoesOn) {
  WriteFile("DOOR.SYS", kRemoteDoorSys);
  WriteConfigFor("DOOR.SYS");
  // An answer of 0 is not a failure to open: the line is open and usable, so the door shows its
  // notice, pauses, and carries on with a remote call.
  platform_.line.open_answer = 0;
  bool returned = false;
  const TimePoint start = platform_.clock.Monotonic();
  door_.Run([&] {
    door_.Start({Path("vr.cfg").string(), "/FD"}, {});
    returned = true;
    EXPECT_EQ(DoorAccess(door_).Call().FossilStatus, 0);
    EXPECT_FALSE(DoorAccess(door_).Call().LocalMode);
    EXPECT_TRUE(platform_.line.IsOpen());
    EXPECT_EQ(Row(10, 25, 54), "Fossil driver not initialized!");
  });
  EXPECT_TRUE(returned);
  EXPECT_GE(platform_.clock.Monotonic() - start, std::chrono::seconds(4));  // Delay (5)
  // The caller sees the notice as well as the sysop, as it goes out on the line besides being
  // drawn on row 10.
  EXPECT_NE(platform_.line.Sent().find("Fossil driver not initialized!"), std::string::npos);
}

TEST_F(Startup, NoConfigurationFileDrawsTheBigError) {
  // A switch by itself does not count as a configuration file's name.
  RunInit({"/FD"});
  int fill_cells = 0;
  for (int row = 8; row <= 19; ++row) {
    for (int column = 20; column <= 80; ++column) {
      if (DoorAccess(door_).LocalScreen().At(row, column).character != '#') continue;
      ++fill_cells;
      EXPECT_EQ(AttributeAt(row, column), 0xCF);
    }
  }
  // The loop checks the attribute of whatever cells it finds, so it would pass on a blank screen;
  // the count makes sure the large lettering was drawn.
  EXPECT_GT(fill_cells, 40);
}

TEST_F(Startup, ADropFileThatSaysLocalOpensNoLineWithoutFd) {
  WriteFile("DOOR.SYS", "COM0:\r\n0\r\n8\r\n1\r\nLOCAL\r\nY\r\nY\r\nY\r\nY\r\nAda\r\n");
  WriteFile("vr.cfg", Path("DOOR.SYS").string() + "\nSynchronet\nJane\nSysop\n");
  door_.Run([&] {
    door_.Start({Path("vr.cfg").string()}, {});
    EXPECT_TRUE(DoorAccess(door_).Call().LocalMode);
    EXPECT_EQ(DoorAccess(door_).Call().FirstName, "Ada");  // one word: the whole handle
  });
  EXPECT_EQ(platform_.line.OpenCount(), 0);
}

TEST(ConfigurationFile, LinesEndWithCrLfOrLfAlone) {
  test::TempFolder dir;
  test::WriteFile(dir / "mixed.cfg", "one\r\ntwo\nthree\r\n\r\nlast");
  PosixFileSystem files;
  // The blank line is kept as "", the CRs are dropped, and the last line counts although nothing
  // ends it. The two numbers are the locations that the tests above expect for a file that cannot
  // be opened, 100, and for one that ends too soon, 101.
  EXPECT_EQ(ReadTextLines(files, dir / "mixed.cfg", 100, 101),
            (std::vector<std::string>{"one", "two", "three", "", "last"}));
}

TEST(ConfigurationFile, TokensAreReplacedOnceEachInOrderAndBackslashesSeparate) {
  // PCBDIR brings its own trailing slash, so "%PCBDIR%DOOR.SYS" gives "/bbs/pcb/DOOR.SYS".
  // PCBDRIVE is left unset on purpose, for the row where a token becomes nothing.
  const Environment environment{{"PCBDIR", "/bbs/pcb/"}, {"PCBNODE", "3"}, {"WCNODEID", "12"}};
  const struct {
    const char* line;
    const char* path;
  } cases[] = {
      {"  %PCBDIR%DOOR.SYS  ", "/bbs/pcb/DOOR.SYS"},
      {"%PCBDIR%%PCBDIR%DOOR.SYS", "/bbs/pcb/%PCBDIR%DOOR.SYS"},
      {"/bbs/node%pcbnode%/door.sys", "/bbs/node3/door.sys"},   // the path keeps its case
      {"%PCBDRIVE%/x/%WCNODEID%/DORINFO1.DEF", "/x/12/DORINFO1.DEF"},  // unset gives ""
      {"\\bbs\\node1\\DOOR.SYS", "/bbs/node1/DOOR.SYS"},
  };
  for (const auto& c : cases) {
    // In the second row the first %PCBDIR% is replaced and the second stays as plain text. Token
    // names match in any letter case, as %pcbnode% shows, and blanks around the line are dropped.
    EXPECT_EQ(DropFilePathFromLine(c.line, environment, "vr.cfg"), c.path) << c.line;
  }
  EXPECT_THROW(DropFilePathFromLine("c:\\bbs\\door.sys", environment, "vr.cfg"), RuntimeFailure);
  // The length is given so the NUL stays in the string: 7 characters before it, the NUL, and 5
  // after make 13.
  EXPECT_THROW(DropFilePathFromLine(std::string("/bbs/do\0r.sys", 13), environment, "vr.cfg"),
               RuntimeFailure);
}

}  // namespace
}  // namespace door

namespace door {
namespace {

// A DOOR.SYS the door cannot read whole is an error, told like every start-up failure, and
// the file stays as the BBS wrote it: no "time expired", no skeleton written back.
TEST_F(Startup, ADoorSysThatCannotBeReadWholeIsToldLoggedAndLeftAsItWas) {
  const std::string whole = std::string(kRemoteDoorSys) + std::string(33, '\n');
  const struct {
    const char* what;
    std::string bytes;
    const char* detail;  // after the path
  } cases[] = {
      {"a Ctrl-Z in the name",
       "COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nY\r\nY\r\nY\r\nAda\x1aLovelace\r\nHere\r\n" +
           whole.substr(whole.find("\r\n\r\n") + 2),
       " has a Ctrl-Z (DOS's end of file) in line 10, with more of the file after it"},
      {"empty", "", " is empty; the door needs its first 19 lines"},
      {"5 lines", "COM1:\r\n38400\r\n8\r\n1\r\n38400\r\n",
       " has 5 lines; the door needs its first 19 lines"},
      {"CR alone", "COM1:\r38400\r8\r1\r38400\rY\rY\rY\rY\rAda\r\r\r\r\r\r\r\r\r\r",
       " ends its lines in CR alone; the door needs its first 19 lines, each ended by CR LF or LF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The log is compared from its first byte below, so an entry from the row before would be read
    // in place of this one.
    std::filesystem::remove(Path("GATWRT.ERR"));
    WriteFile("DOOR.SYS", c.bytes);
    WriteConfigFor("DOOR.SYS");
    FakePlatform platform;
    Door door(platform.GetWithFilesOnDisk());
    DoorAccess(door).End().SetLogDirectory(dir_);
    DoorAccess(door).Call().ProductName = "Virelanthorne";
    EXPECT_EQ(door.Run([&] {
      door.Start({Path("vr.cfg").string(), "/FD"}, {});
      door.Exit(Ending::kFarewell);  // never reached
    }), 0);
    const std::string detail = Path("DOOR.SYS").string() + c.detail +
                               "; the door has left it as the BBS wrote it";
    const std::string log = ErrorLog();
    // The code is the same 62 as for a configuration file that is too short, but location 140
    // places it in the reading of the drop file.
    EXPECT_EQ(log.substr(0, log.find(" ON ")), "Gatewright: ERROR #  62  in Line 140 ");
    // All that follows the first line must be this one detail line, so a second entry would fail
    // here.
    EXPECT_EQ(log.substr(log.find("\r\n") + 2), "    " + detail + "\r\n");
    EXPECT_EQ(platform.console.standard_error,
              "Virelanthorne could not start: the drop file could not be read (Input Past End, "
              "location 140): " + detail + "\n");
    EXPECT_EQ(platform.line.Sent(),
              "\r\nVirelanthorne could not start: the drop file could not be read. The sysop has\r\n"
              "been told.\r\n");
    // Compared byte for byte with what was written, so the empty file must still be empty and the
    // CR endings must still be there.
    EXPECT_EQ(ReadFile(Path("DOOR.SYS")), c.bytes);
  }
}

// A line that never brought a caller is said in the log and on the standard error, with the
// step it was opened at; a hang-up of a call under way is not.
TEST_F(Startup, ALineThatWasNeverACallersIsLoggedWithWhatHappened) {
  WriteFile("DOOR32.SYS", "2\r\n41\r\n38400\r\nModern BBS\r\n42\r\nGrace Hopper\r\n"
                          "Amazing\r\n255\r\n60\r\n1\r\n3\r\n");
  WriteFile("vr32.cfg", Path("DOOR32.SYS").string() + "\r\nModern\r\nJane\r\nSysop\r\n");
  const std::string closed =
      "the connection to the BBS's port 2323 was closed by the other end before the caller "
      "sent a byte";
  const struct {
    // What the line reports about itself after it has opened, as opposed to a failure to open. The
    // last row reports nothing, which stands for an ordinary hang-up.
    LineStatus unusable;
    std::vector<std::string> arguments;
    const char* logged;  // empty: nothing
  } cases[] = {
      {{kErrDeviceUnavailable, LineStep::kLoopback, closed},
       {Path("vr32.cfg").string(), "/SOCKET=2323"}, "ERROR #  68  in Line 112 "},
      {{kErrDeviceUnavailable, LineStep::kHandle, "the socket of handle 41 answered as a web "
                                                  "server does (\"HTTP/1.1 400\"), not as a "
                                                  "BBS's caller"},
       {Path("vr32.cfg").string()}, "ERROR #  68  in Line 183 "},
      {{}, {Path("vr32.cfg").string()}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    std::filesystem::remove(Path("GATWRT.ERR"));
    FakePlatform platform;
    // The fake has to call handle 41 a socket, or the start would fail before there was a line to
    // lose.
    platform.devices.descriptors[41] = DescriptorKind::kSocket;
    platform.line.unusable = c.unusable;
    Door door(platform.GetWithFilesOnDisk());
    DoorAccess(door).End().SetLogDirectory(dir_);
    DoorAccess(door).Call().ProductName = "Virelanthorne";
    EXPECT_EQ(door.Run([&] {
      // The order is the point of the test: the start succeeds, the line then drops, and asking
      // for input gives the door a moment to notice. What gets logged depends on what the line
      // says of itself.
      door.Start(c.arguments, {});
      platform.line.HangUp();
      door.Input({.max_length = 1});
    }), 0);
    if (std::string(c.logged).empty()) {
      EXPECT_EQ(ErrorLog(), "");
      EXPECT_EQ(platform.console.standard_error, "");
      // With no entry there is nothing to take apart, and the checks below count on finding their
      // marks in the log.
      continue;
    }
    const std::string log = ErrorLog();
    EXPECT_EQ(log.substr(0, log.find(" ON ")), "Gatewright: " + std::string(c.logged));
    EXPECT_EQ(log.substr(log.find("\r\n") + 2), "    " + c.unusable.detail + "\r\n");
    // The location is cut from the log, the three characters after "Line ", so the standard error
    // must name the same step as the log does.
    EXPECT_EQ(platform.console.standard_error,
              "Virelanthorne could not start: the caller's line could not be used (Device "
              "unavailable, location " + log.substr(log.find("Line ") + 5, 3) + "): " +
                  c.unusable.detail + "\n");
  }
}

// Where the standard error stream is the caller's own line, the caller has been told in plain
// words; the detail (paths, the configuration's lines) goes to the log alone.
TEST_F(Startup, AStandardErrorOnTheCallersLineGetsNoDetail) {
  WriteConfigFor("DOOR.SYS");  // and no DOOR.SYS
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared);
    std::filesystem::remove(Path("GATWRT.ERR"));
    FakePlatform platform;
    // Tells the door whether its standard error stream is the line that the caller is reading.
    platform.line.standard_error_here = shared;
    Door door(platform.GetWithFilesOnDisk());
    DoorAccess(door).End().SetLogDirectory(dir_);
    EXPECT_EQ(door.Run([&] { door.Start({Path("vr.cfg").string(), "/FD"}, {}); }), 0);
    // The detail has to be in the log in both passes; where the two streams are shared, the log is
    // the sysop's one source for it.
    EXPECT_NE(ErrorLog().find("\r\n    " + Path("DOOR.SYS").string() + " was not found"),
              std::string::npos);
    EXPECT_NE(platform.line.Sent().find("could not start"), std::string::npos);
    // One comparison covers both passes: the standard error must be empty when it is the caller's
    // line, and must not be empty when it is not.
    EXPECT_EQ(platform.console.standard_error.empty(), shared) << platform.console.standard_error;
  }
}

}  // namespace
}  // namespace door
