// Whole calls through the real program, as a BBS runs it: the caller on a pseudo-terminal on
// the door's standard streams (/FD), her terminal rendered by an independent emulator, and
// every file of the node looked at afterwards.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/support/door_process.h"
#include "tests/e2e/support/game_caller.h"
#include "tests/e2e/support/node_folder.h"

namespace vr::e2e {
namespace {

std::string Trim(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

// DOOR.SYS as the writer hands it back: the fixture's normalised form with this caller's name,
// graphics and minutes left (line 19, checked apart).
void ExpectDoorSysHandedBack(const NodeFolder& node, const NodeFolder::DoorSys& caller) {
  NodeFolder expected_folder;
  expected_folder.PutFixture("dropfiles/door52.expected", "EXPECTED");
  for (int line = 1; line <= 52; ++line) {
    SCOPED_TRACE("DOOR.SYS line " + std::to_string(line));
    if (line == 10) {
      EXPECT_EQ(node.Line("DOOR.SYS", line), caller.name);
    } else if (line == 19) {
      const int left = std::stoi(node.Line("DOOR.SYS", line));
      EXPECT_LE(left, caller.minutes_left);
      EXPECT_GE(left, caller.minutes_left - 2);
    } else if (line == 20) {
      EXPECT_EQ(node.Line("DOOR.SYS", line), caller.ansi ? "GR" : "NG");
    } else {
      EXPECT_EQ(node.Line("DOOR.SYS", line), expected_folder.Line("EXPECTED", line));
    }
  }
}

// The road of one call: a caller with colour on the standard streams, found in PLAYERS.DAT,
// plays her day (each question wrong once, then right), and quits; the Queen gets no share
// (nobody failed a third try); the bulletins are rewritten and copied; DOOR.SYS goes back.
TEST(WholeCall, TheRoadOfOneCall) {
  NodeFolder node;
  std::filesystem::create_directories(node / "bulletins");
  node.PutSetup("", "bulletins/", "bulletins/SCORES.ASC");
  node.PutConfig("DOOR.SYS");
  const NodeFolder::DoorSys caller{"Ada Lovelace", true, 60};
  node.PutDoorSys(caller);
  const std::string queen = PlayerBytes("Ysolde Ravencrest", "90000", "9000", "Queen", "Y",
                                        DaysAgoText(5));
  node.Put("PLAYERS.DAT", queen + PlayerBytes("Ada Lovelace", "5000", "1200", "Lady", "N",
                                              DaysAgoText(3)));
  const std::string reign = QueenBytes("Ysolde Ravencrest", "90000", "9000", "C", DaysAgoText(20));
  node.Put("QUENSLST.DAT", reign);

  DoorProcess door(node);
  GameCaller ada(door);
  ASSERT_TRUE(ada.PassTitle());
  ASSERT_TRUE(ada.Choose('P'));
  ASSERT_TRUE(ada.AtQuestion(1, 1));
  EXPECT_NE(door.Row(3).find("Player: Ada Lovelace"), std::string::npos);
  EXPECT_EQ(ada.Gold(), 5000);
  EXPECT_NE(door.Row(19).find("1000 gold pieces and 300 experience points."), std::string::npos);
  const std::string answer = ada.AnswerOnBoard();
  ASSERT_FALSE(answer.empty());

  // A near miss: every letter but the last is in its place and shows on the hint line.
  door.Type(ada.NearMiss() + "\r");
  ASSERT_TRUE(ada.AtQuestion(1, 2));
  EXPECT_NE(door.Row(19).find("750 gold pieces and 200 experience points."), std::string::npos);
  EXPECT_EQ(door.Row(9).substr(16, answer.size() - 1), answer.substr(0, answer.size() - 1));
  door.Type(answer + "\r");
  ASSERT_TRUE(ada.AtQuestion(2, 1));
  EXPECT_EQ(ada.Gold(), 5750);
  EXPECT_EQ(ada.Experience(), 1400);

  for (int number = 2; number <= 10; ++number) {
    ASSERT_TRUE(ada.AtQuestion(number, 1));
    door.Type(ada.NearMiss() + "\r");
    ASSERT_TRUE(ada.AtQuestion(number, 2));
    door.Type(ada.AnswerOnBoard() + "\r");
  }
  ASSERT_TRUE(ada.AtMenu());
  ASSERT_TRUE(ada.QuitFromMenu());
  ASSERT_TRUE(door.WaitForText("Thank you for using Virelanthorne")) << ada.Failure("no farewell");
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();

  // The caller's terminal never got the sysop's status line.
  EXPECT_EQ(Trim(door.Row(25)), "");

  const auto players = node.Players();
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(node.Get("PLAYERS.DAT").size(), 130u);
  EXPECT_EQ(Trim(players[1].Name.Text()), "Ada Lovelace");
  // Ten second tries, and the bonus for ten right answers.
  EXPECT_EQ(Trim(players[1].Gold.Text()), std::to_string(5000 + 10 * 750 + 500));
  EXPECT_EQ(Trim(players[1].Experience.Text()), std::to_string(1200 + 10 * 200 + 100));
  EXPECT_EQ(players[1].LastPlayed.Text(), TodayText());
  EXPECT_EQ(players[1].QueenFlag.Text(), "N");
  // The Queen's record and her reign, unchanged but for the same numbers saved again.
  EXPECT_EQ(node.Get("PLAYERS.DAT").substr(0, 65), queen);
  EXPECT_EQ(node.Get("QUENSLST.DAT"), reign);

  const std::string ansi = node.Get("HIGH15.ANS");
  const std::string ascii = node.Get("HIGH15.ASC");
  EXPECT_NE(ansi.find("Ada Lovelace"), std::string::npos);
  EXPECT_NE(ascii.find("Ada Lovelace"), std::string::npos);
  EXPECT_NE(ascii.find("Ysolde Ravencrest"), std::string::npos);
  EXPECT_EQ(node.Get("bulletins/HIGH15.ANS"), ansi);
  EXPECT_EQ(node.Get("bulletins/SCORES.ASC"), ascii);

  ExpectDoorSysHandedBack(node, caller);
  EXPECT_TRUE(node.ErrorLog().empty()) << node.Get("GATWRT.ERR");
}

// A new player's first day, all ten right at the first try, and a second call the same day:
// she is enrolled once, and the second call's P is refused.
TEST(WholeCall, ANewPlayersFirstDayAndTheRefusalOnASecondCallThatDay) {
  NodeFolder node;
  node.PutConfig("DOOR.SYS");
  const NodeFolder::DoorSys caller{"Grace Hopper", true, 45};
  node.PutDoorSys(caller);
  int gold = 0;
  {
    DoorProcess door(node);
    GameCaller grace(door);
    ASSERT_TRUE(grace.PassTitle());
    ASSERT_TRUE(grace.PlayDay(0));
    EXPECT_FALSE(node.Exists("PLAYERS.DAT") && node.Players().empty());
    ASSERT_TRUE(grace.QuitFromMenu());
    EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
    const auto players = node.Players();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(Trim(players[0].Name.Text()), "Grace Hopper");
    EXPECT_EQ(players[0].LastPlayed.Text(), TodayText());
    gold = std::stoi(players[0].Gold.Text());
    EXPECT_GE(gold, 10 * 1000);  // ten first tries, and the day's bonus on top
  }
  ExpectDoorSysHandedBack(node, caller);

  node.PutDoorSys(caller);
  DoorProcess door(node);
  GameCaller grace(door);
  ASSERT_TRUE(grace.PassTitle());
  ASSERT_TRUE(grace.Choose('P'));
  ASSERT_TRUE(door.WaitForTextOnRow(22, "Sorry!  You can only play Virelanthorne once a day."))
      << grace.Failure("no refusal");
  ASSERT_TRUE(grace.QuitFromMenu());
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
  const auto players = node.Players();
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(std::stoi(players[0].Gold.Text()), gold);
  EXPECT_TRUE(node.ErrorLog().empty()) << node.Get("GATWRT.ERR");
}

// A caller whose BBS says no graphics and whose terminal does not answer the cursor-position
// request is told the door needs ANSI and handed back; nothing of the game is written.
TEST(WholeCall, ACallerWithoutAnsiIsHandedBack) {
  NodeFolder node;
  node.PutConfig("DOOR.SYS");
  const NodeFolder::DoorSys caller{"Ada Lovelace", false, 30};
  node.PutDoorSys(caller);
  StartOptions options;
  options.answers_cursor_request = false;
  DoorProcess door(node, options);
  EXPECT_TRUE(door.WaitForText("This door program requires ANSI.SYS compatibility."))
      << door.ScreenText();
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
  EXPECT_NE(door.Received().find("Thank you for using"), std::string::npos);
  EXPECT_FALSE(node.Exists("PLAYERS.DAT"));
  ExpectDoorSysHandedBack(node, caller);
  EXPECT_TRUE(node.ErrorLog().empty()) << node.Get("GATWRT.ERR");
}

// A local start: the sysop plays at the terminal the door was started in; the local screen
// is drawn there, the keys are read there, and the terminal gets its modes back.
TEST(WholeCall, ALocalStartPlaysAtTheTerminalAndGivesItBack) {
  NodeFolder node;
  StartOptions options;
  options.line = CallerLine::kLocal;
  DoorProcess door(node, options);
  GameCaller sysop(door);
  ASSERT_TRUE(sysop.PassTitle());
  ASSERT_TRUE(sysop.Choose('P'));
  ASSERT_TRUE(sysop.AtQuestion(1, 1));
  EXPECT_NE(door.Row(3).find("Player: SysOp"), std::string::npos);
  door.Type(sysop.AnswerOnBoard() + "\r");
  ASSERT_TRUE(sysop.AtQuestion(2, 1));
  door.Type("QUIT\r");
  ASSERT_TRUE(door.WaitForTextOnRow(23, "Press (ENTER) to Continue")) << door.ScreenText();
  door.Type("\r");
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
  EXPECT_TRUE(door.TerminalModesRestored());
  const auto players = node.Players();
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(Trim(players[0].Name.Text()), "SysOp");
  EXPECT_EQ(Trim(players[0].Gold.Text()), "1000");
  EXPECT_NE(door.ScreenText().find("Returning you to the shell"), std::string::npos);
  // The status line went with the game: the shell's terminal does not keep it.
  EXPECT_EQ(door.ScreenText().find("HOME=Help"), std::string::npos) << door.ScreenText();
  EXPECT_EQ(door.ScreenText().find("Sec(0)="), std::string::npos) << door.ScreenText();
  EXPECT_TRUE(node.ErrorLog().empty()) << node.Get("GATWRT.ERR");
}

}  // namespace
}  // namespace vr::e2e

namespace vr::e2e {
namespace {

// The same door with the caller on a socket on its standard streams (a BBS's stdio door over
// telnet): a question answered, QUIT, the drop file back.
TEST(WholeCall, ACallerOnASocketPlaysAndQuits) {
  NodeFolder node;
  node.PutConfig("DOOR.SYS");
  const NodeFolder::DoorSys caller{"Grace Hopper", true, 50};
  node.PutDoorSys(caller);
  StartOptions options;
  options.line = CallerLine::kSocket;
  DoorProcess door(node, options);
  GameCaller grace(door);
  ASSERT_TRUE(grace.PassTitle());
  ASSERT_TRUE(grace.Choose('P'));
  ASSERT_TRUE(grace.AtQuestion(1, 1));
  door.Type(grace.AnswerOnBoard() + "\r");
  ASSERT_TRUE(grace.AtQuestion(2, 1));
  door.Type("QUIT\r");
  ASSERT_TRUE(door.WaitForTextOnRow(23, "Press (ENTER) to Continue")) << door.ScreenText();
  door.Type("\r");
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
  const auto players = node.Players();
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(Trim(players[0].Gold.Text()), "1000");
  ExpectDoorSysHandedBack(node, caller);
  EXPECT_TRUE(node.ErrorLog().empty()) << node.Get("GATWRT.ERR");
}

}  // namespace
}  // namespace vr::e2e
