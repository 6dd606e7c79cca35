// The real program when it cannot start: the caller on the line reads why in plain text
// instead of a blank screen, GATWRT.ERR gets its usual line and one of detail, and the
// standard error (which BBSes log) one line. And a drop file the BBS wrote in another letter
// case than the configuration gives is found and handed back under its own name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/support/door_process.h"
#include "tests/e2e/support/game_caller.h"
#include "tests/e2e/support/node_folder.h"

namespace vr::e2e {
namespace {

constexpr const char* kTold = ". The sysop has been told.";

TEST(StartupNotice, AMissingDropFileIsToldToTheCallerTheLogAndTheStandardError) {
  NodeFolder node;
  node.PutConfig("DOOR.SYS");  // and no DOOR.SYS
  DoorProcess door(node);
  const std::string notice = "Virelanthorne could not start: the drop file was not found";
  EXPECT_EQ(door.WaitForExit(), 0);
  EXPECT_EQ(door.Received(), "\r\n" + notice + kTold + "\r\n");  // plain text, nothing else
  // 84 characters: the caller's terminal wraps them onto a second row.
  EXPECT_EQ(door.Row(2) + door.Row(3).substr(0, 4), notice + kTold) << door.ScreenText();

  const std::vector<std::string> log = node.ErrorLog();
  ASSERT_EQ(log.size(), 2u) << node.Get("GATWRT.ERR");
  EXPECT_EQ(log[0].rfind("Gatewright: ERROR #  53  in Line 30  ON ", 0), 0u) << log[0];
  EXPECT_EQ(log[1], "    DOOR.SYS was not found, nor DOOR.SYS in any letter case in " +
                        std::filesystem::canonical(node.Path()).string() + "; VR.CFG line 1 reads \"DOOR.SYS\"");
  EXPECT_EQ(door.StandardError(), notice + " (File not found, location 30): " +
                                      log[1].substr(4) + "\n");
}

TEST(StartupNotice, TheGamesOwnFilesAreCheckedBeforeTheTitle) {
  const struct {
    const char* what;
    const char* notice;
    const char* logged;
    const char* detail;  // the end of the detail line
  } cases[] = {
      {"no question file", "the question file was not found", "ERROR #  53  in Line 223 ",
       "VRQUEST1.DAT in any letter case there; vrquest builds it from a question source"},
      {"a short SETUP.DAT", "SETUP.DAT could not be read", "ERROR #  62  in Line 202 ",
       "SETUP.DAT has 2 lines; it needs 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NodeFolder node;
    node.PutConfig("DOOR.SYS");
    node.PutDoorSys({});
    if (std::string(c.what) == "no question file") {
      std::filesystem::remove(node / "VRQUEST1.DAT");
    } else {
      node.Put("SETUP.DAT", "\r\n\r\n");
    }
    DoorProcess door(node);
    const std::string notice = std::string("Virelanthorne could not start: ") + c.notice + kTold;
    EXPECT_EQ(door.WaitForExit(), 0);
    EXPECT_NE(door.Received().find("\r\n" + notice + "\r\n"), std::string::npos)
        << door.Received();
    EXPECT_EQ(door.Received().find("V i r e l a n t h o r n e"), std::string::npos);  // no title
    const std::vector<std::string> log = node.ErrorLog();
    ASSERT_EQ(log.size(), 2u) << node.Get("GATWRT.ERR");
    EXPECT_NE(log[0].find(c.logged), std::string::npos) << log[0];
    EXPECT_EQ(log[1].substr(0, 4), "    ");
    EXPECT_NE(log[1].find(c.detail), std::string::npos) << log[1];
    EXPECT_NE(door.StandardError().find(c.detail), std::string::npos) << door.StandardError();
    EXPECT_FALSE(node.Exists("VRQUEST1.DAT") && std::string(c.what) == "no question file")
        << "an empty question file was made";
  }
}

TEST(StartupNotice, ADropFileInAnotherLetterCaseIsPlayedAndHandedBackUnderItsOwnName) {
  NodeFolder node;
  node.PutConfig("DOOR.SYS");
  node.Put("door.sys", NodeFolder::DoorSysBytes({}));
  const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  std::filesystem::last_write_time(node / "door.sys", long_ago);
  DoorProcess door(node);
  GameCaller caller(door);
  ASSERT_TRUE(caller.PassTitle());
  ASSERT_TRUE(caller.QuitFromMenu());
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
  EXPECT_TRUE(node.ErrorLog().empty()) << node.Get("GATWRT.ERR");
  EXPECT_GT(std::filesystem::last_write_time(node / "door.sys"), long_ago) << "not written back";
  EXPECT_FALSE(std::filesystem::exists(node / "DOOR.SYS") &&
               std::filesystem::equivalent(node / "DOOR.SYS", node / "door.sys") == false)
      << "a second DOOR.SYS was made";
}

}  // namespace
}  // namespace vr::e2e
