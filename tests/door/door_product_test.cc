// What a door other than the game sets for itself: its error log, its failure in words, its
// texts and limits, its exit code, its own settings, and a start with the drop file alone.
#include <gtest/gtest.h>

#include "door/error_codes.h"
#include "door/kit.h"
#include "door/platform/posix_file_system.h"
#include "door/run_end.h"
#include "door/shared_files.h"
#include "tests/door/startup_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/door/dropfiles/drop_file_test_support.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using testing::StartupFixture;

// Runs doors that bring their own name, log, texts and settings, and checks what reaches the
// caller, the log and standard error. The fixture tests write a call into a temporary folder, set
// the product's details on door_ before Run, and do their work in the body given to Run, which
// starts with Start. Failures and time-outs end that body early, so the results are read after Run
// returns. The last two tests need no call: one covers whole-file reads and byte locks on a real
// folder, the other the help and log names derived from a DoorProgram.
class DoorProduct : public StartupFixture {
 protected:
  void CopyFixture(const std::string& fixture, const std::string& as) const {
    // The parent folder may be new, as with node1/door.sys. The copy itself fails if the target
    // already exists, so a test can copy to a name only once.
    std::filesystem::create_directories(Path(as).parent_path());
    std::filesystem::copy_file(testing::Fixture(fixture), Path(as));
  }
  // A DOOR.SYS call on the standard streams, named by the configuration file.
  void WriteCall(const std::string& more_config = "") {
    CopyFixture("door52.sys", "DOOR.SYS");
    // The first line names the drop file and the second becomes BbsProgramName. Whatever is passed
    // in more_config begins on line five, where the door's own settings start.
    WriteFile("wall.cfg", Path("DOOR.SYS").string() + "\r\nSynchronet\r\nJane\r\nSysop\r\n" +
                              more_config);
  }
};

TEST_F(DoorProduct, ADoorLogsToItsOwnFileWithItsOwnPrefix) {
  door_.SetProduct("One-Liners", " 1.0");
  door_.SetErrorLog({.file_name = "WALL.ERR", .prefix = "Wall:"});
  EXPECT_EQ(RunInit({Path("missing.cfg").string()}), 0);
  // The log must move to the new name, not be written under both.
  EXPECT_FALSE(ErrorLogExists());
  const std::string log = ReadFile(dir_ / "WALL.ERR");
  // A search that may only match at position 0 tests for a prefix, so the seconds after 14:05:
  // stay free. Error 53 is BASIC's number for a file not found.
  EXPECT_EQ(log.rfind("Wall: ERROR #  53  in Line 100  ON 12-23-2026 AT 14:05:", 0), 0u) << log;
}

TEST_F(DoorProduct, ADoorsOwnFailureIsLoggedInItsWordsAndToldToTheCaller) {
  WriteCall();
  door_.SetProduct("One-Liners", " 1.0");
  door_.SetErrorLog({.file_name = "WALL.ERR", .prefix = "Wall:"});
  door_.SetExitCode(3);
  const int exit_code = door_.Run([&] {
    door_.Start({Path("wall.cfg").string(), "/FD"}, {});
    door_.Print("Hello", {}, {}, {.new_line = true});
    // The words go to the caller and the log, while the code and the location 301 go only to the
    // log and standard error. Run then returns the 3 set by SetExitCode.
    door_.FailureStop("the wall file is damaged", kDoorFailureCode, 301);
  });
  EXPECT_EQ(exit_code, 3);
  const std::string sent = platform_.line.Sent();
  EXPECT_NE(sent.find("Hello"), std::string::npos);
  EXPECT_NE(sent.find("\r\nOne-Liners could not go on: the wall file is damaged. The sysop has "
                      "been told.\r\n"),
            std::string::npos)
      << sent;
  EXPECT_LT(sent.find("Hello"), sent.find("could not go on"));
  const std::string log = ReadFile(dir_ / "WALL.ERR");
  EXPECT_NE(log.find("Wall: ERROR #  5  in Line 301 "), std::string::npos) << log;
  EXPECT_NE(log.find("\r\n    the wall file is damaged\r\n"), std::string::npos) << log;
  // The comparison is exact, so the failure must be reported here once and nothing else may be
  // written to standard error.
  EXPECT_EQ(platform_.console.standard_error,
            "One-Liners could not go on: the wall file is damaged (Illegal Function Call, "
            "location 301)\n");
}

TEST_F(DoorProduct, BeforeStartupDoneTheFailureSaysTheDoorCouldNotStart) {
  WriteCall();
  door_.SetProduct("One-Liners", " 1.0");
  door_.Run([&] {
    door_.Start({Path("wall.cfg").string(), "/FD"}, {});
    // This step is what changes the wording: after Start alone, as in the test before, the same
    // call says "could not go on".
    door_.StartupStep("WALL.TXT");
    door_.FailureStop("WALL.TXT is not a wall file");
  });
  EXPECT_NE(platform_.line.Sent().find("One-Liners could not start: WALL.TXT is not a wall file."),
            std::string::npos);
}

TEST_F(DoorProduct, TheDoorsOwnSettingsFollowTheFourLines) {
  // The lines try spaces around the equals sign and at the end, a line without an equals sign,
  // which is passed over without an error, and a repeated name.
  WriteCall("TITLE = The Wall \r\nlines=20\r\nnot a setting\r\nTITLE=second\r\n");
  door_.Run([&] {
    door_.Start({Path("wall.cfg").string(), "/FD"}, {});
    EXPECT_EQ(door_.Setting("title"), "The Wall");  // any case, trimmed, the first wins
    EXPECT_EQ(door_.Setting("LINES"), "20");
    // An absent setting is nullopt, so a door can tell it from one that is present.
    EXPECT_EQ(door_.Setting("colour"), std::nullopt);
    EXPECT_EQ(DoorAccess(door_).Call().BbsProgramName, "Synchronet");
  });
}

TEST_F(DoorProduct, TheDropFileNamedOnTheCommandLineStandsForTheConfigurationFile) {
  CopyFixture("door52.sys", "node1/door.sys");
  const std::string before = ReadFile(Path("node1/door.sys"));
  door_.Run([&] {
    door_.Start({Path("node1/door.sys").string(), "/FD"}, {});
    EXPECT_EQ(DoorAccess(door_).Call().BbsKind, kBbsDoorSys);
    EXPECT_FALSE(DoorAccess(door_).Call().UserName.empty());
    // There is no configuration file here, so there are no settings to find, and asking for one is
    // still allowed.
    EXPECT_EQ(door_.Setting("anything"), std::nullopt);
    door_.Exit(Ending::kQuiet);
  });
  EXPECT_FALSE(ErrorLogExists()) << ErrorLog();
  // The run must leave the BBS's drop file in place.
  EXPECT_TRUE(std::filesystem::exists(Path("node1/door.sys")));
  EXPECT_NE(platform_.line.OpenCount(), 0);
}

TEST_F(DoorProduct, TheTextsAndTheInactivityLimitAreTheDoors) {
  WriteCall();
  KitTexts texts;
  texts.press_enter_plain = "-- more --";
  texts.inactivity_limit = std::chrono::seconds(60);
  texts.keyboard_timeout = "Gone quiet: bye.";
  door_.SetTexts(texts);
  // Declared outside the body because it is compared after Run has ended the call.
  TimePoint started{};
  door_.Run([&] {
    door_.Start({Path("wall.cfg").string(), "/FD"}, {});
    started = platform_.clock.Monotonic();
    // Without ANSI, PressEnter uses press_enter_plain, the text replaced above.
    DoorAccess(door_).Call().AnsiGraphics = false;
    // This Enter is waiting before PressEnter asks, so it answers that prompt and leaves nothing
    // for Input, whose wait then runs into the 60-second limit on the fake clock.
    platform_.line.Receive("\r");
    door_.PressEnter();
    door_.Input({.max_length = 5});  // nobody types: a minute later the call ends
  });
  const std::string sent = platform_.line.Sent();
  EXPECT_NE(sent.find("-- more --"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("Press (ENTER)"), std::string::npos);
  EXPECT_NE(sent.find("Gone quiet: bye."), std::string::npos) << sent;
  // A minute and a little, not the default five.
  EXPECT_LE(platform_.clock.Monotonic() - started, std::chrono::seconds(70));
}

TEST(SharedFiles, WholeReadsFailAtTheDoorsLocationAndByteLocksExcludeAnotherHolder) {
  test::TempFolder dir;
  PosixFileSystem files;
  test::WriteFile(dir / "WALL.TXT", "twelve bytes");
  // The limit is inclusive: the text is exactly 12 bytes and passes at 12, while the table below
  // has it fail with kErrOverflow at 11.
  EXPECT_EQ(ReadWholeFileChecked(files, dir / "WALL.TXT", 12, 302), "twelve bytes");
  EXPECT_EQ(ReadWholeFileIfPresent(files, dir / "NONE.TXT", 12, 302), std::nullopt);
  const struct {
    const char* name;
    size_t limit;
    int code;
  } failures[] = {{"NONE.TXT", 12, kErrFileNotFound}, {"WALL.TXT", 11, kErrOverflow}, {"", 12, kErrPathFileAccess}};
  for (const auto& c : failures) {
    try {
      ReadWholeFileChecked(files, dir / c.name, c.limit, 302);
      // Reached only when the read returns instead of throwing, which would otherwise pass
      // unnoticed.
      ADD_FAILURE() << c.name << " was read";
    } catch (const RuntimeFailure& failure) {
      EXPECT_EQ(failure.Code(), c.code) << c.name;
      EXPECT_EQ(failure.Location(), 302) << c.name;
    }
  }
  // The new text is shorter than the old 12 bytes, so the check also shows that no old tail
  // remains.
  ReplaceFileContents(files, dir / "WALL.TXT", "new", 303);
  EXPECT_EQ(test::ReadFile(dir / "WALL.TXT"), "new");

  ByteLock node(files, dir / "NODES.LCK", 3, LockMode::kExclusive, false, 304);
  EXPECT_TRUE(node.Held());
  // Both holders are in this one process, so the lock must exclude a second ByteLock and not
  // merely another process. The temporary is gone at the end of the statement.
  EXPECT_FALSE(ByteLock(files, dir / "NODES.LCK", 3, LockMode::kExclusive, false, 304).Held());
  // Byte 4 is free while byte 3 is held: each byte of the file is a lock of its own.
  EXPECT_TRUE(ByteLock(files, dir / "NODES.LCK", 4, LockMode::kExclusive, false, 304).Held());
  ByteLock moved(std::move(node));
  // The lock went along with the move and is now held by moved, and an exclusive lock refuses even
  // a shared request.
  EXPECT_FALSE(ByteLock(files, dir / "NODES.LCK", 3, LockMode::kShared, false, 304).Held());
}

TEST(DoorProgram, HelpAndTheErrorLogAreTheDoorsOwn) {
  const DoorProgram wall{.name = "One-Liners", .version = "1.0", .command = "oneliners",
                         .description = "A wall of one-line messages.\n",
                         .more_help = "Settings: TITLE=the wall's title\n"};
  EXPECT_EQ(DoorVersionText(wall), "One-Liners 1.0\n");
  const std::string help = DoorHelpText(wall);
  EXPECT_EQ(help.rfind("One-Liners 1.0\nA wall of one-line messages.\n\nusage: oneliners CONFIG", 0),
            0u)
      << help;
  EXPECT_NE(help.find("/SOCKET=PORT"), std::string::npos);
  // With no error_log given, the name comes from the command in capitals, cut to eight letters:
  // oneliners becomes ONELINER.
  EXPECT_NE(help.find("ONELINER.ERR"), std::string::npos);
  EXPECT_EQ(help.find("GATWRT.ERR"), std::string::npos);
  EXPECT_EQ(help.find("game"), std::string::npos);
  EXPECT_NE(help.find("Settings: TITLE="), std::string::npos);
  EXPECT_EQ(DoorErrorLog(wall).prefix, "One-Liners:");
  // A given error_log is taken as it stands, whatever the command's path.
  EXPECT_EQ(DoorErrorLog({.name = "X", .command = "/usr/games/wall", .error_log = "W.ERR"})
                .file_name,
            "W.ERR");
}

}  // namespace
}  // namespace door
