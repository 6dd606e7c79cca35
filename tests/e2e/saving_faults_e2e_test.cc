// The disk fails while the game saves: a file that may not grow (a full disk, as a file-size
// limit stands for it) and a data folder the door may not write. The run ends through the
// error stop with its line in GATWRT.ERR, and every file holds what it held or whole records.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/e2e/support/door_process.h"
#include "tests/e2e/support/game_caller.h"
#include "tests/e2e/support/node_folder.h"

namespace vr::e2e {
namespace {

namespace fs = std::filesystem;

std::string ThreePlayers() {
  return PlayerBytes("Bram Tallow", "800", "300", "Peasant", "N", DaysAgoText(1)) +
         PlayerBytes("Odile Marsh", "12000", "2000", "Lady", "N", DaysAgoText(4)) +
         PlayerBytes("Ada Lovelace", "3000", "900", "Squire", "N", DaysAgoText(2));
}

// One right answer and QUIT: the game saves the player at the award, shows the exit screen
// at QUIT and, after its pause, writes the bulletins. A save that fails ends the run there.
void AnswerOnceAndQuit(DoorProcess& door) {
  GameCaller caller(door);
  ASSERT_TRUE(caller.PassTitle());
  ASSERT_TRUE(caller.Choose('P'));
  ASSERT_TRUE(caller.AtQuestion(1, 1));
  door.Type(caller.AnswerOnBoard() + "\r");
  // Each award is saved at once: a save that fails ends the run there.
  if (!caller.AtQuestion(2, 1)) return;
  door.Type("QUIT\r");
  if (door.WaitFor([&] {
        return door.ScreenText().find("Thank you for playing!") != std::string::npos &&
               door.Row(23).find("Press (ENTER) to Continue") != std::string::npos;
      })) {
    door.Type("\r");
  }
}

// Whether a user with no rights of her own can reach and run the program (every folder on the
// way searchable by others): not so for a build under a private home folder.
bool OthersCanRun(const fs::path& program) {
  for (fs::path at = program; !at.empty() && at != at.root_path(); at = at.parent_path()) {
    if ((fs::status(at).permissions() & fs::perms::others_exec) == fs::perms::none) return false;
  }
  return true;
}

bool LoggedWithCode(const NodeFolder& node, int code) {
  const std::string wanted = "Gatewright: ERROR # " + std::string(code < 10 ? "  " : " ") +
                             std::to_string(code) + " ";
  for (const std::string& line : node.ErrorLog()) {
    if (line.rfind(wanted, 0) == 0) return true;
  }
  return false;
}

TEST(SavingFaults, ADiskFullWhileANewPlayerIsSavedLeavesThePlayersFileAsItWas) {
  NodeFolder node;
  node.PutConfig("DOOR.SYS");
  node.PutDoorSys({"Grace Hopper", true, 60});
  const std::string players = ThreePlayers();
  node.Put("PLAYERS.DAT", players);
  const std::string drop_file = node.Get("DOOR.SYS");
  StartOptions options;
  options.file_size_limit = players.size() + 5;  // her record can start, but not end
  DoorProcess door(node, options);
  AnswerOnceAndQuit(door);
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
  EXPECT_TRUE(LoggedWithCode(node, 61)) << node.Get("GATWRT.ERR");
  EXPECT_EQ(node.Get("PLAYERS.DAT"), players);  // no part of her record stays
  EXPECT_EQ(node.Get("DOOR.SYS"), drop_file);   // the error stop hands nothing back
}

TEST(SavingFaults, ADiskFullWhileTheBulletinsAreWrittenKeepsTheOldBulletins) {
  NodeFolder node;
  node.PutConfig("DOOR.SYS");
  node.PutDoorSys({"Ada Lovelace", true, 60});
  // Her record first: a write that ends past the limit fails even inside the file.
  node.Put("PLAYERS.DAT", PlayerBytes("Ada Lovelace", "3000", "900", "Squire", "N", DaysAgoText(2)) +
                              ThreePlayers().substr(0, 130));
  node.Put("HIGH15.ANS", "yesterday's ANSI bulletin\r\n");
  node.Put("HIGH15.ASC", "yesterday's text bulletin\r\n");
  StartOptions options;
  options.file_size_limit = 150;  // records are rewritten in place; a bulletin does not fit
  DoorProcess door(node, options);
  AnswerOnceAndQuit(door);
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
  EXPECT_TRUE(LoggedWithCode(node, 61)) << node.Get("GATWRT.ERR");
  // Her save went through before the bulletins failed.
  const auto saved = node.Players();
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(std::stoi(saved[0].Gold.Text()), 4000);
  EXPECT_EQ(node.Get("HIGH15.ANS"), "yesterday's ANSI bulletin\r\n");
  EXPECT_EQ(node.Get("HIGH15.ASC"), "yesterday's text bulletin\r\n");
  for (const auto& entry : fs::directory_iterator(node.Path())) {
    EXPECT_EQ(entry.path().filename().string().find("HIGH15.ANS."), std::string::npos)
        << "a half-written bulletin was left beside the old one: " << entry.path();
  }
}

// The data folder may not be written, its files may: the save in place goes through, the ANSI
// bulletin that exists is rewritten in place (nothing can be put beside it), and the text
// bulletin, which does not exist yet, cannot be made: Permission denied.
TEST(SavingFaults, AReadOnlyDataFolderKeepsTheSaveAndRefusesANewBulletin) {
  NodeFolder node;
  node.PutConfig("DOOR.SYS");
  node.PutDoorSys({"Ada Lovelace", true, 60});
  node.PutSetup("DATA/");
  fs::create_directories(node / "DATA");
  fs::copy_file(node / "VRQUEST1.DAT", node / "DATA/VRQUEST1.DAT");
  const std::string players =
      PlayerBytes("Ada Lovelace", "3000", "900", "Squire", "N", DaysAgoText(2)) +
      ThreePlayers().substr(0, 130);
  node.Put("DATA/PLAYERS.DAT", players);
  node.Put("DATA/QUENSLST.DAT", "");
  node.Put("DATA/HIGH15.ANS", "yesterday's ANSI bulletin\r\n");
  StartOptions options;
  if (::geteuid() == 0) {
    if (!OthersCanRun(VR_BINARY_DIR "/virelanthorne")) {
      GTEST_SKIP() << "run as root with a build nobody else can reach: no user to stop";
    }
    // Root writes anywhere: the door runs as nobody, who owns the node and the data files
    // but not the data folder.
    options.user = 65534;
    options.group = 65534;
    for (const auto& entry : fs::recursive_directory_iterator(node.Path())) {
      if (entry.path() != node / "DATA") (void)!::chown(entry.path().c_str(), 65534, 65534);
    }
    (void)!::chown(node.Path().c_str(), 65534, 65534);
  }
  fs::permissions(node / "DATA", fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  DoorProcess door(node, options);
  AnswerOnceAndQuit(door);
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
  EXPECT_TRUE(LoggedWithCode(node, 70)) << node.Get("GATWRT.ERR");
  const std::string saved = node.Get("DATA/PLAYERS.DAT");
  ASSERT_EQ(saved.size(), players.size());
  EXPECT_EQ(PlayerBytes("Ada Lovelace", "4000", "1200", "Peasant", "N", TodayText()),
            saved.substr(0, 65));
  EXPECT_EQ(saved.substr(65), players.substr(65));
  EXPECT_NE(node.Get("DATA/HIGH15.ANS").find("Ada Lovelace"), std::string::npos);
  EXPECT_FALSE(node.Exists("DATA/HIGH15.ASC"));
  fs::permissions(node / "DATA", fs::perms::owner_all, fs::perm_options::add);
}

}  // namespace
}  // namespace vr::e2e
