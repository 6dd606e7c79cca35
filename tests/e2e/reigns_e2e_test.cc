// The crown across calls of the real program: a Princess crowned on an empty throne, the
// reigning Queen's own call, a dethroning by a richer Princess, and the sysop's reset between
// calls; and two nodes enrolling two new players at the same moment.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/support/door_process.h"
#include "tests/e2e/support/game_caller.h"
#include "tests/e2e/support/node_folder.h"

namespace vr::e2e {
namespace {

std::string Trim(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Answers every question right until the coronation's screen has passed; the caller is then
// back at the menu.
::testing::AssertionResult AnswerUntilCrowned(DoorProcess& door, GameCaller& caller) {
  auto chosen = caller.Choose('P');
  if (!chosen) return chosen;
  for (int number = 1; number <= 10; ++number) {
    auto asked = caller.AtQuestion(number, 1);
    if (!asked) return asked;
    door.Type(caller.AnswerOnBoard() + "\r");
    const bool crowned = door.WaitFor([&] {
      return door.ScreenText().find("Congratulations!  You are now the") != std::string::npos ||
             (caller.BoardNumber(4, 37) == number + 1 && door.Screen().CursorRow() == 12);
    });
    if (!crowned) return ::testing::AssertionFailure() << caller.Failure("no next question");
    if (door.ScreenText().find("Congratulations!  You are now the") != std::string::npos) {
      if (!door.WaitForTextOnRow(23, "Press (ENTER) to Continue")) {
        return ::testing::AssertionFailure() << caller.Failure("no pause after the coronation");
      }
      door.Type("\r");
      return caller.AtMenu();
    }
  }
  return ::testing::AssertionFailure() << caller.Failure("never crowned");
}

::testing::AssertionResult CallAsQueenAndQuit(const NodeFolder& node, const char* name) {
  node.PutDoorSys({name, true, 60});
  DoorProcess door(node);
  GameCaller caller(door);
  if (auto title = caller.PassTitle(); !title) return title;
  if (auto chosen = caller.Choose('P'); !chosen) return chosen;
  if (!door.WaitForText("You do not need to answer any more of")) {
    return ::testing::AssertionFailure() << caller.Failure("no Queen's notice");
  }
  if (!door.WaitForTextOnRow(23, "Press (ENTER) to Continue")) {
    return ::testing::AssertionFailure() << caller.Failure("no pause after the notice");
  }
  door.Type("\r");
  if (auto quit = caller.QuitFromMenu(); !quit) return quit;
  if (door.WaitForExit() != 0) return ::testing::AssertionFailure() << door.StandardError();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult CallToTheCrown(const NodeFolder& node, const char* name) {
  node.PutDoorSys({name, true, 60});
  DoorProcess door(node);
  GameCaller caller(door);
  if (auto title = caller.PassTitle(); !title) return title;
  if (auto crowned = AnswerUntilCrowned(door, caller); !crowned) return crowned;
  if (auto quit = caller.QuitFromMenu(); !quit) return quit;
  if (door.WaitForExit() != 0) return ::testing::AssertionFailure() << door.StandardError();
  return ::testing::AssertionSuccess();
}

// The players file with one record's date moved to yesterday: the next call is another day.
void MakeYesterday(const NodeFolder& node, size_t record) {
  std::string players = node.Get("PLAYERS.DAT");
  players.replace(record * 65 + 55, 10, DaysAgoText(1));
  node.Put("PLAYERS.DAT", players);
}

TEST(Reigns, ACrowningTheQueensOwnCallAndADethroning) {
  NodeFolder node;
  node.PutConfig("DOOR.SYS");
  node.Put("PLAYERS.DAT",
           PlayerBytes("Ada Lovelace", "40000", "9000", "Princess", "N", DaysAgoText(2)) +
               PlayerBytes("Bea Arthur", "39000", "14000", "Princess", "N", DaysAgoText(2)));

  // Ada finds the throne empty: her first right answer crowns her.
  ASSERT_TRUE(CallToTheCrown(node, "Ada Lovelace"));
  auto players = node.Players();
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0].QueenFlag.Text(), "Y");
  EXPECT_EQ(Trim(players[0].Gold.Text()), "41000");
  auto queens = node.Queens();
  ASSERT_EQ(queens.size(), 1u);
  EXPECT_EQ(Trim(queens[0].Name.Text()), "Ada Lovelace");
  EXPECT_EQ(Trim(queens[0].Days.Text()), "C");
  EXPECT_EQ(queens[0].CrownedOn.Text(), TodayText());

  // The next day the Queen calls: she answers no more questions.
  MakeYesterday(node, 0);
  const std::string before = node.Get("PLAYERS.DAT");
  ASSERT_TRUE(CallAsQueenAndQuit(node, "Ada Lovelace"));
  EXPECT_EQ(node.Get("PLAYERS.DAT"), before);

  // Bea overtakes her: crowned at the right answer that lifts her gold above 41,000.
  ASSERT_TRUE(CallToTheCrown(node, "Bea Arthur"));
  players = node.Players();
  ASSERT_EQ(players.size(), 2u);
  // Ada leaves with her experience as her gold, none left, and the level it buys.
  EXPECT_EQ(Trim(players[0].Gold.Text()), "9300");
  EXPECT_EQ(Trim(players[0].Experience.Text()), "0");
  EXPECT_EQ(Trim(players[0].Level.Text()), "Squire");
  EXPECT_EQ(players[0].QueenFlag.Text(), "N");
  EXPECT_EQ(players[1].QueenFlag.Text(), "Y");
  EXPECT_EQ(Trim(players[1].Gold.Text()), "42000");
  queens = node.Queens();
  ASSERT_EQ(queens.size(), 2u);
  EXPECT_EQ(Trim(queens[0].Days.Text()), "1");  // dethroned on her coronation day: one day
  EXPECT_EQ(Trim(queens[1].Name.Text()), "Bea Arthur");
  EXPECT_EQ(Trim(queens[1].Days.Text()), "C");
  EXPECT_TRUE(node.ErrorLog().empty()) << node.Get("GATWRT.ERR");
}

TEST(Reigns, ASysopResetBetweenCallsLeavesTheThroneEmpty) {
  NodeFolder node;
  node.PutConfig("DOOR.SYS");
  node.Put("PLAYERS.DAT",
           PlayerBytes("Ada Lovelace", "40000", "9000", "Princess", "N", DaysAgoText(2)));
  ASSERT_TRUE(CallToTheCrown(node, "Ada Lovelace"));

  const std::string command = std::string(VR_BINARY_DIR "/tools/vrreset --close-reign --yes ") +
                              node.Path().string() + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_FALSE(node.Exists("PLAYERS.DAT"));
  auto queens = node.Queens();
  ASSERT_EQ(queens.size(), 1u);
  EXPECT_EQ(Trim(queens[0].Days.Text()), "1");

  // The next caller finds the reigns listed and nobody on the throne.
  node.PutDoorSys({"Bea Arthur", true, 60});
  DoorProcess door(node);
  GameCaller bea(door);
  ASSERT_TRUE(bea.PassTitle());
  ASSERT_TRUE(bea.Choose('L'));
  ASSERT_TRUE(door.WaitForTextOnRow(3, "The sysop has reset the scores.")) << door.ScreenText();
  ASSERT_TRUE(door.WaitForText("Ada Lovelace")) << door.ScreenText();
  ASSERT_TRUE(door.WaitForTextOnRow(23, "Press (ENTER) to Continue")) << door.ScreenText();
  door.Type("\r");
  ASSERT_TRUE(bea.QuitFromMenu());
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
  EXPECT_FALSE(node.Exists("PLAYERS.DAT") && !node.Players().empty());
}

// Two nodes share the data folder; two new players, each at her own node, save at the same
// moment. Both records are there afterwards, whole.
TEST(TwoNodes, TwoNewPlayersSavedAtOnceAreBothKept) {
  NodeFolder data;
  NodeFolder first, second;
  const std::string data_path = data.Path().string() + "/";
  for (const NodeFolder* node : {&first, &second}) {
    node->PutSetup(data_path);
    node->PutConfig("DOOR.SYS");
  }
  data.Put("PLAYERS.DAT", PlayerBytes("Bram Tallow", "800", "300", "Peasant", "N", DaysAgoText(1)));
  first.PutDoorSys({"Ada Lovelace", true, 60});
  second.PutDoorSys({"Grace Hopper", true, 60});

  DoorProcess ada_door(first), grace_door(second);
  GameCaller ada(ada_door), grace(grace_door);
  ASSERT_TRUE(ada.PassTitle());
  ASSERT_TRUE(grace.PassTitle());
  // Both look up (and are given record 2) before either saves.
  ASSERT_TRUE(ada.Choose('P'));
  ASSERT_TRUE(grace.Choose('P'));
  ASSERT_TRUE(ada.AtQuestion(1, 1));
  ASSERT_TRUE(grace.AtQuestion(1, 1));
  ada_door.Type(ada.AnswerOnBoard() + "\r");
  grace_door.Type(grace.AnswerOnBoard() + "\r");
  ASSERT_TRUE(ada.AtQuestion(2, 1));
  ASSERT_TRUE(grace.AtQuestion(2, 1));
  ada_door.Type("QUIT\r");
  grace_door.Type("QUIT\r");
  for (DoorProcess* door : {&ada_door, &grace_door}) {
    ASSERT_TRUE(door->WaitForTextOnRow(23, "Press (ENTER) to Continue")) << door->ScreenText();
    door->Type("\r");
  }
  EXPECT_EQ(ada_door.WaitForExit(), 0) << ada_door.StandardError();
  EXPECT_EQ(grace_door.WaitForExit(), 0) << grace_door.StandardError();

  EXPECT_EQ(data.Get("PLAYERS.DAT").size(), 3u * 65);
  std::vector<std::string> names;
  for (const auto& record : data.Players()) names.push_back(Trim(record.Name.Text()));
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "Bram Tallow");
  EXPECT_TRUE((names[1] == "Ada Lovelace" && names[2] == "Grace Hopper") ||
              (names[1] == "Grace Hopper" && names[2] == "Ada Lovelace"))
      << names[1] << " / " << names[2];
  EXPECT_TRUE(first.ErrorLog().empty() && second.ErrorLog().empty());
}

}  // namespace
}  // namespace vr::e2e
