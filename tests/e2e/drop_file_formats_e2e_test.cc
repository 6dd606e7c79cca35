// Every drop-file format starts a call of the real program: the BBS's file in the node
// folder, the configuration naming it, the caller on the standard streams (or, for
// DOOR32.SYS, on the socket it names). The caller reaches the board under the name the file
// gives, quits, and the file is handed back (or left alone, for the formats no BBS reads back).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <ctime>
#include <string>
#include <vector>

#include "tests/e2e/support/door_process.h"
#include "tests/e2e/support/game_caller.h"
#include "tests/e2e/support/node_folder.h"

namespace vr::e2e {
namespace {

struct Format {
  const char* drop_file;  // the name the configuration gives
  std::vector<std::pair<const char*, const char*>> files;  // fixture, name in the folder
  const char* caller;     // the name the board shows
  bool written_back;
  CallerLine line = CallerLine::kPseudoTerminal;
  bool colour_question = false;  // the file says colour is off: the game asks first
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.drop_file; }

class DropFileFormats : public ::testing::TestWithParam<Format> {};

TEST_P(DropFileFormats, StartACallAndComeBack) {
  const Format& format = GetParam();
  NodeFolder node;
  node.PutConfig(format.drop_file);
  for (const auto& [fixture, as] : format.files) node.PutFixture(fixture, as);
  if (std::string(format.drop_file) == "PCBOARD.SYS" || std::string(format.drop_file) == "USERS.SYS") {
    node.Put("PCBOARD.DAT", std::string(28, '\n') + "USERS\n");
  }
  if (format.line == CallerLine::kDoor32Socket) {
    // Comm type 2 on descriptor 3, where the harness puts the socket.
    std::string door32 = node.Get("DOOR32.SYS");
    door32.replace(door32.find('\n') + 1, 1, "3");
    node.Put("DOOR32.SYS", door32);
  }
  if (std::string(format.drop_file) == "GTUSER.BBS") {
    // The minutes left count from the logon time at the line's end: logged on just now.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char logon[8];
    std::strftime(logon, sizeof logon, "%H:%M", &local);
    node.Put("GTUSER.BBS", std::string("A John Smith x 2400,9600 ANSI 01-01-94 60 45 ") + logon + "\r\n");
  }
  const std::string before = node.Get(format.drop_file);
  // Written back is told by the file's time, not its bytes: at some times of day the door's
  // minutes come out as the BBS wrote them and the bytes stay the same.
  const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  std::filesystem::last_write_time(node / format.drop_file, long_ago);

  StartOptions options;
  options.line = format.line;
  DoorProcess door(node, options);
  GameCaller caller(door);
  if (format.colour_question) {
    ASSERT_TRUE(door.WaitForTextOnRow(9, "Make your selection:  [ ]")) << door.ScreenText();
    door.Type("Y");
  }
  ASSERT_TRUE(caller.PassTitle());
  ASSERT_TRUE(caller.Choose('P'));
  ASSERT_TRUE(caller.AtQuestion(1, 1));
  EXPECT_NE(door.Row(3).find(std::string("Player: ") + format.caller), std::string::npos)
      << door.Row(3);
  door.Type("QUIT\r");
  ASSERT_TRUE(door.WaitForText("Thank you for playing!")) << door.ScreenText();
  ASSERT_TRUE(door.WaitForTextOnRow(23, "Press (ENTER) to Continue")) << door.ScreenText();
  door.Type("\r");
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
  EXPECT_NE(door.Received().find("Thank you for using"), std::string::npos);

  if (format.written_back) {
    EXPECT_GT(std::filesystem::last_write_time(node / format.drop_file), long_ago)
        << "not written back";
  } else {
    EXPECT_EQ(node.Get(format.drop_file), before);
  }
  EXPECT_TRUE(node.ErrorLog().empty()) << node.Get("GATWRT.ERR");
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, DropFileFormats,
    ::testing::Values(
        Format{"DOOR.SYS", {{"dropfiles/door52.sys", "DOOR.SYS"}}, "Ada Lovelace", true},
        Format{"CALLINFO.BBS", {{"dropfiles/callinfo.bbs", "CALLINFO.BBS"}}, "Carol Danvers", true},
        Format{"DORINFO2.DEF", {{"dropfiles/DORINFO2.DEF", "DORINFO2.DEF"}}, "ELLA FITZGERALD", true},
        Format{"SFDOORS.DAT", {{"dropfiles/sfdoors.dat", "SFDOORS.DAT"}}, "Diana Prince", true},
        Format{"USERINFO.DAT",
               {{"dropfiles/userinfo/userinfo.dat", "USERINFO.DAT"},
                {"dropfiles/userinfo/DOOR.SYS", "DOOR.SYS"}},
               "Eve Online", true},
        Format{"GTUSER.BBS", {{"dropfiles/gtuser.bbs", "GTUSER.BBS"}}, "John Smith", false},
        Format{"TRIBBS.SYS", {{"dropfiles/tribbs.sys", "TRIBBS.SYS"}}, "Frank Castle", true,
               CallerLine::kPseudoTerminal, true},
        Format{"PCBOARD.SYS",
               {{"dropfiles/pcboard/pcboard.sys", "PCBOARD.SYS"},
                {"dropfiles/pcboard/main/users", "USERS"}},
               "HEDY LAMARR", true},
        Format{"USERS.SYS",
               {{"dropfiles/pcboard/users285.sys", "USERS.SYS"},
                {"dropfiles/pcboard/pcboard.sys", "PCBOARD.SYS"},
                {"dropfiles/pcboard/main/users", "USERS"}},
               "HEDY LAMARR", true},
        Format{"DOOR32.SYS", {{"dropfiles/door32.sys", "DOOR32.SYS"}}, "Amazing", false,
               CallerLine::kDoor32Socket},
        Format{"door32.sys", {{"dropfiles/door32.sys", "door32.sys"}}, "Amazing", false,
               CallerLine::kPseudoTerminal}));

}  // namespace
}  // namespace vr::e2e
