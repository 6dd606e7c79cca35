// The caller hangs up wherever the program waits for her: the run ends at once with exit
// code 0, the drop file is handed back, and no data file is damaged. A day begun stays on
// file as played, with everything earned up to the hang-up, and the next call that day is
// refused.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "door/record_bytes.h"
#include "tests/e2e/support/door_process.h"
#include "tests/e2e/support/game_caller.h"
#include "tests/e2e/support/node_folder.h"

namespace vr::e2e {
namespace {

// Brings the game to a chosen point, ends the call there, and compares the data files with records
// built from the same PlayerBytes and QueenBytes helpers that filled them. HangUp covers each
// place in this list through Reach(), which drives a GameCaller and stops with the program
// waiting. The other two tests follow a new player: one calls again the same day, the other ends
// the call as soon as her answer is accepted. Each reads the files only after WaitForExit, when
// the program has stopped writing.
enum class WaitingPoint {
  kTitle, kMenu, kFirstTry, kSecondTry, kThirdTry, kNextQuestion, kHighScorePage,
  kQueensPage, kInstructionsPage, kStoryPage, kExitScreen,
};

// The result becomes part of a test's name, so it must be unique and hold only letters, digits or
// underscores. The switch has no default, which lets the compiler warn when an enumerator is added
// without a name here.
const char* Name(WaitingPoint point) {
  switch (point) {
    case WaitingPoint::kTitle: return "Title";
    case WaitingPoint::kMenu: return "Menu";
    case WaitingPoint::kFirstTry: return "FirstTry";
    case WaitingPoint::kSecondTry: return "SecondTry";
    case WaitingPoint::kThirdTry: return "ThirdTry";
    case WaitingPoint::kNextQuestion: return "NextQuestionAfterAnAward";
    case WaitingPoint::kHighScorePage: return "HighScorePage";
    case WaitingPoint::kQueensPage: return "QueensPage";
    case WaitingPoint::kInstructionsPage: return "InstructionsPage";
    case WaitingPoint::kStoryPage: return "StoryPage";
    case WaitingPoint::kExitScreen: return "ExitScreen";
  }
  return "?";
}

// gtest constructs the fixture anew for each waiting point, so one run's changes to the files
// cannot reach the next.
class HangUp : public ::testing::TestWithParam<WaitingPoint> {
 protected:
  HangUp() {
    node_.PutConfig("DOOR.SYS");
    node_.PutDoorSys({"Ada Lovelace", true, 60});
    // Enough players and reigns for the listings to have a second page.
    std::string players = PlayerBytes("Ada Lovelace", "3000", "900", "Squire", "N", DaysAgoText(2));
    std::string queens;
    for (int n = 1; n <= 40; ++n) {
      const std::string name = "Player " + std::to_string(100 + n);
      // Player 101 has 1,000 gold and 300 experience, Player 140 has 40,000 and 12,000.
      players += PlayerBytes(name, std::to_string(1000 * n), std::to_string(300 * n), "Lady",
                             n == 40 ? "Y" : "N", DaysAgoText(n));
      // Players 121 to 140 also go on the queens' list, 20 entries dated from 39 days ago down to
      // 20, so the oldest comes first. The marks "Y" and "C" both fall on Player 140, which keeps
      // the two files in agreement.
      if (n > 20) {
        queens += QueenBytes(name, std::to_string(1000 * n), std::to_string(300 * n),
                             n == 40 ? "C" : "3", DaysAgoText(60 - n));
      }
    }
    node_.Put("PLAYERS.DAT", players);
    node_.Put("QUENSLST.DAT", queens);
  }

  // Takes the caller to the point and leaves her there, the program waiting.
  void Reach(WaitingPoint point, DoorProcess& door, GameCaller& ada) {
    // Handled ahead of the switch because PassTitle() would already leave the screen that is
    // wanted here.
    if (point == WaitingPoint::kTitle) {
      ASSERT_TRUE(door.WaitForTextOnRow(23, "Press (ENTER) to Continue")) << door.ScreenText();
      return;
    }
    ASSERT_TRUE(ada.PassTitle());
    switch (point) {
      case WaitingPoint::kMenu:
        ASSERT_TRUE(ada.AtMenu());
        return;
      case WaitingPoint::kFirstTry:
      case WaitingPoint::kSecondTry:
      case WaitingPoint::kThirdTry: {
        ASSERT_TRUE(ada.Choose('P'));
        // The number of the try to stop at. For kThirdTry the loop gives near misses on tries 1
        // and 2, then the caller is left at try 3 with nothing typed.
        const int tries = point == WaitingPoint::kFirstTry ? 1 : point == WaitingPoint::kSecondTry ? 2 : 3;
        for (int turn = 1; turn < tries; ++turn) {
          ASSERT_TRUE(ada.AtQuestion(1, turn));
          door.Type(ada.NearMiss() + "\r");
        }
        ASSERT_TRUE(ada.AtQuestion(1, tries));
        return;
      }
      case WaitingPoint::kNextQuestion:
        ASSERT_TRUE(ada.Choose('P'));
        ASSERT_TRUE(ada.AtQuestion(1, 1));
        door.Type(ada.AnswerOnBoard() + "\r");
        // Question 2 on the screen shows that the first answer has been taken and its award dealt
        // with, which the expected record relies on.
        ASSERT_TRUE(ada.AtQuestion(2, 1));
        return;
      case WaitingPoint::kHighScorePage:
      case WaitingPoint::kQueensPage:
        ASSERT_TRUE(ada.Choose(point == WaitingPoint::kHighScorePage ? 'H' : 'L'));
        ASSERT_TRUE(door.WaitForTextOnRow(23, "to Exit")) << door.ScreenText();
        return;
      case WaitingPoint::kInstructionsPage:
      case WaitingPoint::kStoryPage:
        ASSERT_TRUE(ada.Choose(point == WaitingPoint::kInstructionsPage ? 'I' : 'S'));
        ASSERT_TRUE(door.WaitForTextOnRow(23, "Press (ENTER) to Continue")) << door.ScreenText();
        return;
      case WaitingPoint::kExitScreen:
        ASSERT_TRUE(ada.Choose('Q'));
        ASSERT_TRUE(door.WaitForText("Thank you for playing!")) << door.ScreenText();
        ASSERT_TRUE(door.WaitForTextOnRow(23, "Press (ENTER) to Continue")) << door.ScreenText();
        return;
      // Already dealt with above; the case keeps the switch complete without a default that would
      // hide a new enumerator.
      case WaitingPoint::kTitle:
        return;
    }
  }

  NodeFolder node_;
};

TEST_P(HangUp, EndsTheRunWithTheDropFileBackAndTheDataWhole) {
  // The three files are read before the door starts, since the program may rewrite them from then
  // on.
  const std::string players = node_.Get("PLAYERS.DAT");
  const std::string queens = node_.Get("QUENSLST.DAT");
  const std::string drop_file = node_.Get("DOOR.SYS");
  DoorProcess door(node_);
  GameCaller ada(door);
  Reach(GetParam(), door, ada);
  // A failed ASSERT inside Reach() returns only from Reach(), so without this check the test would
  // go on and hang up at the wrong place.
  if (HasFatalFailure()) return;

  door.HangUp();
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
  EXPECT_NE(node_.Get("DOOR.SYS"), drop_file) << "DOOR.SYS was not handed back";
  EXPECT_EQ(node_.Line("DOOR.SYS", 10), "Ada Lovelace");
  // Her day, once begun, is on file with today's date; the answer before the next question
  // paid 1,000 gold and 300 experience.
  std::string expected = players;
  switch (GetParam()) {
    case WaitingPoint::kFirstTry:
    case WaitingPoint::kSecondTry:
    case WaitingPoint::kThirdTry:
      // Her record is the first 65 bytes. On a first, second or third try nothing has been earned,
      // so only the date changes.
      expected.replace(0, 65, PlayerBytes("Ada Lovelace", "3000", "900", "Squire", "N", TodayText()));
      break;
    case WaitingPoint::kNextQuestion:
      // 3,000 and 1,000 make 4,000 gold, 900 and 300 make 1,200 experience. The rank is rewritten
      // as well, from Squire to Peasant.
      expected.replace(0, 65, PlayerBytes("Ada Lovelace", "4000", "1200", "Peasant", "N", TodayText()));
      break;
    // At the title, the menu, the pages and the exit screen no day has begun, so the file must be
    // the same byte for byte and she may still play today.
    default:
      break;
  }
  EXPECT_EQ(node_.Get("PLAYERS.DAT"), expected);
  EXPECT_EQ(node_.Get("QUENSLST.DAT"), queens);
  EXPECT_TRUE(node_.ErrorLog().empty()) << node_.Get("GATWRT.ERR");
}

// A hang-up is no free second try at a bad day: the award is kept and the day is over.
TEST(HangUpAfterAnAward, KeepsTheAwardAndTheNextCallThatDayIsRefused) {
  NodeFolder node;
  node.PutConfig("DOOR.SYS");
  node.PutDoorSys({"Grace Hopper", true, 60});  // a new player, enrolled at her first award
  // One other player is on file, so the new record has to be added after his and is found at index
  // 1.
  node.Put("PLAYERS.DAT", PlayerBytes("Bram Tallow", "800", "300", "Peasant", "N", DaysAgoText(1)));
  {
    DoorProcess door(node);
    GameCaller grace(door);
    ASSERT_TRUE(grace.PassTitle());
    ASSERT_TRUE(grace.Choose('P'));
    ASSERT_TRUE(grace.AtQuestion(1, 1));
    // The near miss is deliberate: the award for a second try differs from that for a first, so
    // the record shows which one was paid.
    door.Type(grace.NearMiss() + "\r");
    ASSERT_TRUE(grace.AtQuestion(1, 2));
    door.Type(grace.AnswerOnBoard() + "\r");
    // Waiting for question 2 puts the hang-up after the award and before a second answer.
    ASSERT_TRUE(grace.AtQuestion(2, 1));
    door.HangUp();
    // The block ends the first call completely before the second one starts on the same folder and
    // the drop file handed back in it.
    EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
  }
  const auto players = node.Players();
  ASSERT_EQ(players.size(), 2u);
  // Right on the second try pays 750 gold and 200 experience, where a first try pays 1,000 and
  // 300. Today's date in the record is what the next call is refused by.
  EXPECT_EQ(door::BytesOf(players[1]),
            PlayerBytes("Grace Hopper", "750", "200", "Peasant", "N", TodayText()));

  DoorProcess again(node);
  GameCaller grace(again);
  ASSERT_TRUE(grace.PassTitle());
  ASSERT_TRUE(grace.Choose('P'));
  ASSERT_TRUE(again.WaitForTextOnRow(22, "Sorry!  You can only play Virelanthorne once a day."))
      << again.ScreenText();
  ASSERT_TRUE(grace.QuitFromMenu());
  EXPECT_EQ(again.WaitForExit(), 0) << again.StandardError();
  // Still two records: the refused call must not enrol her a second time.
  EXPECT_EQ(node.Players().size(), 2u);
  EXPECT_TRUE(node.ErrorLog().empty()) << node.Get("GATWRT.ERR");
}

// "Correct!" tells her the answer is won, so it is on file before she sees it: a new player's
// first answer, with the call ended the moment the word is on her screen, enrols her with its
// award, whatever ends the call and whatever the line.
enum class EndedBy { kLineClosed, kHangUpSignal, kTerminateSignal };
// One way for a call to end, on one kind of line. The pairs are listed where the tests are
// instantiated.
struct CorrectEnding {
  CallerLine line;
  EndedBy ended_by;
};

class EndedDuringCorrect : public ::testing::TestWithParam<CorrectEnding> {};

TEST_P(EndedDuringCorrect, KeepsTheAwardOfTheAnswer) {
  NodeFolder node;
  node.PutConfig("DOOR.SYS");
  node.PutDoorSys({"Grace Hopper", true, 60});
  node.Put("PLAYERS.DAT", PlayerBytes("Bram Tallow", "800", "300", "Peasant", "N", DaysAgoText(1)));
  // Only the line is named; the other options keep their defaults.
  DoorProcess door(node, {.line = GetParam().line});
  GameCaller grace(door);
  ASSERT_TRUE(grace.PassTitle());
  ASSERT_TRUE(grace.Choose('P'));
  ASSERT_TRUE(grace.AtQuestion(1, 1));
  door.Type(grace.AnswerOnBoard() + "\r");
  // No further wait stands between the word and the end of the call, so a program that saved the
  // award after showing it would be caught here.
  ASSERT_TRUE(door.WaitForTextOnRow(18, "Correct!")) << door.ScreenText();
  // A closed line is noticed by the program through its input or output, while the signals reach
  // the process itself with the line still open.
  switch (GetParam().ended_by) {
    case EndedBy::kLineClosed: door.HangUp(); break;
    case EndedBy::kHangUpSignal: door.Signal(SIGHUP); break;
    case EndedBy::kTerminateSignal: door.Signal(SIGTERM); break;
  }
  // A signal left to its default action would kill the process; code 0 requires that it is handled
  // and the run ended normally.
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
  const auto players = node.Players();
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(door::BytesOf(players[1]),
            PlayerBytes("Grace Hopper", "1000", "300", "Peasant", "N", TodayText()));
  EXPECT_TRUE(node.ErrorLog().empty()) << node.Get("GATWRT.ERR");
}

// Both lines are paired with each of the three endings, six tests in all.
INSTANTIATE_TEST_SUITE_P(
    OnEachLine, EndedDuringCorrect,
    ::testing::Values(CorrectEnding{CallerLine::kPseudoTerminal, EndedBy::kLineClosed},
                      CorrectEnding{CallerLine::kPseudoTerminal, EndedBy::kHangUpSignal},
                      CorrectEnding{CallerLine::kPseudoTerminal, EndedBy::kTerminateSignal},
                      CorrectEnding{CallerLine::kSocket, EndedBy::kLineClosed},
                      CorrectEnding{CallerLine::kSocket, EndedBy::kHangUpSignal},
                      CorrectEnding{CallerLine::kSocket, EndedBy::kTerminateSignal}),
    [](const ::testing::TestParamInfo<CorrectEnding>& p) {
      // The parts join into names such as PtyLineClosed or SocketSigterm, which must differ from
      // pair to pair because gtest refuses duplicates.
      const char* line = p.param.line == CallerLine::kSocket ? "Socket" : "Pty";
      const char* ended = p.param.ended_by == EndedBy::kLineClosed     ? "LineClosed"
                          : p.param.ended_by == EndedBy::kHangUpSignal ? "Sighup"
                                                                       : "Sigterm";
      return std::string(line) + ended;
    });

// The points are listed by hand. A new enumerator is not tested until it is added here, and it
// needs a case in Name() and in Reach() too.
INSTANTIATE_TEST_SUITE_P(
    AtEveryWait, HangUp,
    ::testing::Values(WaitingPoint::kTitle, WaitingPoint::kMenu, WaitingPoint::kFirstTry,
                      WaitingPoint::kSecondTry, WaitingPoint::kThirdTry,
                      WaitingPoint::kNextQuestion, WaitingPoint::kHighScorePage,
                      WaitingPoint::kQueensPage, WaitingPoint::kInstructionsPage,
                      WaitingPoint::kStoryPage, WaitingPoint::kExitScreen),
    [](const ::testing::TestParamInfo<WaitingPoint>& point) { return Name(point.param); });

}  // namespace
}  // namespace vr::e2e
