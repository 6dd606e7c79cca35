// The once-a-day rule at the menu's P, and what a day's play leaves for the next call.
#include "tests/game/play_fixture.h"
#include "tests/support/game_access.h"
#include "tests/support/door_access.h"

namespace game {
namespace {

using testing::PlayTest;

class OnceADayTest : public PlayTest {
 protected:
  static constexpr const char* kRefusal = "Sorry!  You can only play Virelanthorne once a day.";
  void StoredAda(std::string_view last_played) {
    WritePlayers({MakePlayerRecord("Ada Lovelace", 2000, 600, "Peasant", "N", last_played)});
  }
};

TEST_F(OnceADayTest, AStoredDateDecidesByItsText) {
  struct Case {
    const char* last_played;
    bool may_play;
  } cases[] = {{"03-07-1996", false}, {"03-06-1996", true}, {"03-07-1995", true},
               {"3-7-1996", true},    {"garbage!!!", true}};
  // The same text refuses; another day, or another form of the same day, does not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last_played);
    testing::AnotherCall call(door.Call(), folder, 7);
    call.platform.clock.SetWallTime(door::WallTime{1996, 3, 7, 10, 0, 0});
    StoredAda(c.last_played);
    call.platform.waiter.CallerTypes("\r");
    call.platform.waiter.CallerTypes("P");
    call.platform.waiter.CallerTypes(c.may_play ? "QUIT\r" : "Q");
    call.platform.waiter.CallerTypes("\r");
    call.Run();
    EXPECT_EQ(call.Sent(kRefusal), !c.may_play);
    EXPECT_EQ(DrawOf(call.game).question_count, c.may_play ? 1 : 0);
  }
}

TEST_F(OnceADayTest, TheRefusalIsShownAndClearedAndTheMenuAsksAgain) {
  StoredAda("03-07-1996");
  StartAtMenu();
  Menu('P');
  Inspect([this] {
    EXPECT_EQ(Cells(22, 16, 51), std::string(51, ' '));  // shown for 3 units, then cleared
    EXPECT_EQ(door::DoorAccess(door).Terminal().cursor_column, 51);         // back in the brackets
  });
  Menu('X');  // not on the menu: ignored
  Menu('P');  // the rule has been applied once this run: refused again
  Quit();
  Run();
  EXPECT_TRUE(Sent(kRefusal));
  EXPECT_EQ(DrawOf(game).question_count, 0);
}

TEST_F(OnceADayTest, ASecondPInTheSameRunIsRefusedEvenOnAnotherDate) {
  StartAtMenu();
  Menu('P');
  for (int q = 0; q < 10; ++q) PlayQuestion(0);
  Inspect([this] { fake.clock.SetWallTime(door::WallTime{1996, 3, 8, 0, 0, 1}); });
  Menu('P');
  Quit();
  Run();
  EXPECT_TRUE(Sent(kRefusal));
  // Saved with the date of the day's end.
  EXPECT_EQ(PlayersBytes().substr(55, 10), "03-07-1996");
}

TEST_F(OnceADayTest, ANewPlayerWhoWinsNothingLeavesNoTraceAndMayPlayAgain) {
  for (int call = 0; call < 2; ++call) {
    SCOPED_TRACE(call);
    testing::AnotherCall next(door.Call(), folder, 7);
    next.platform.clock.SetWallTime(door::WallTime{1996, 3, 7, 10 + call, 0, 0});
    next.platform.waiter.CallerTypes("\r");
    next.platform.waiter.CallerTypes("P");
    next.platform.waiter.CallerTypes("?\r");
    next.platform.waiter.CallerTypes("quit\r");
    next.platform.waiter.CallerTypes("\r");
    next.Run();
    EXPECT_FALSE(next.Sent(kRefusal));
    EXPECT_EQ(DrawOf(next.game).question_count, 1);
    EXPECT_EQ(PlayersBytes(), "");
  }
}

TEST_F(OnceADayTest, TheReigningQueenSeesHerNoticeAndIsRefusedTheSecondTime) {
  WritePlayers({MakePlayerRecord("Ada Lovelace", 40000, 9000, "Sovereign", "Y", "01-01-1996")});
  StartAtMenu();
  Menu('P');
  PressEnter();  // the Queen's notice
  Inspect([this] { EXPECT_EQ(DrawOf(game).question_count, 0); });
  Menu('P');
  Quit();
  Run();
  EXPECT_TRUE(Sent(kRefusal));
  EXPECT_FALSE(Sent("Type QUIT to exit."));  // the board was never drawn
}

TEST_F(OnceADayTest, APlayerFoundByNameInAnotherCaseIsTheSamePlayer) {
  WritePlayers({MakePlayerRecord("  ADA LOVELACE", 2000, 600, "Peasant", "N", "03-06-1996")});
  door::DoorAccess(door).Call().UserName = "ada lovelace ";
  StartAtMenu();
  Menu('P');
  PlayQuestion(0);
  Type("QUIT");
  PressEnter();
  Run();
  EXPECT_EQ(PlayersBytes(), Bytes(MakePlayerRecord("  ADA LOVELACE", 3000, 900, "Peasant", "N",
                                                   "03-07-1996")));
}

// A day begun is on file at once, and every award as it is given, so that the end of a call
// in the middle of the day (a hang-up, the time running out) keeps what was earned and never
// opens the day again. What only a finished day gives stays with the finished day.
TEST_F(OnceADayTest, TheDayIsOnFileFromItsFirstQuestionAndEachAwardAtOnce) {
  StoredAda("03-01-1996");
  StartAtMenu();
  Menu('P');
  Inspect([this] {  // the first question is up: her day is begun, nothing earned yet
    EXPECT_EQ(PlayersBytes(), Bytes(MakePlayerRecord("Ada Lovelace", 2000, 600, "Peasant", "N",
                                                     "03-07-1996")));
  });
  PlayQuestion(1);  // 750 and 200 on the second try
  Inspect([this] {
    EXPECT_EQ(PlayersBytes(), Bytes(MakePlayerRecord("Ada Lovelace", 2750, 800, "Peasant", "N",
                                                     "03-07-1996")));
  });
  for (int q = 0; q < 5; ++q) PlayQuestion(0);  // 7750: Squire, on file before the pause
  Inspect([this] {
    EXPECT_EQ(PlayersBytes(), Bytes(MakePlayerRecord("Ada Lovelace", 7750, 2300, "Squire", "N",
                                                     "03-07-1996")));
  });
  AnswerWrong();
  Run();  // the line drops while she answers the seventh question
  EXPECT_EQ(PlayersBytes(), Bytes(MakePlayerRecord("Ada Lovelace", 7750, 2300, "Squire", "N",
                                                   "03-07-1996")));
  EXPECT_FALSE(Sent("You are awarded a bonus of 250 gold pieces and"));
}

// Everything a right answer earns is on file before "Correct!" tells her so: a call that ends
// while it is on the screen (the line dropped, an ending signal) keeps the award, enrols a new
// player, and keeps the tenth answer's bonus and the level it buys.
TEST_F(OnceADayTest, ACallEndedWhileCorrectIsShownKeepsWhatTheAnswerEarned) {
  UseOneQuestionEverywhere("What rises over the sea at night?", "Blue Moon");
  enum class Ending { kHangUp, kSignal };
  struct Case {
    const char* name;
    bool stored;      // Ada on file with 2000/600, or a new player
    int right_answers;  // the call ends at the last one's "Correct!"
    Ending ending;
    PlayerRecord expected;
  } cases[] = {
      {"a new player's first answer, hang-up", false, 1, Ending::kHangUp,
       MakePlayerRecord("Ada Lovelace", 1000, 300, "Peasant", "N", "03-07-1996")},
      {"a new player's first answer, signal", false, 1, Ending::kSignal,
       MakePlayerRecord("Ada Lovelace", 1000, 300, "Peasant", "N", "03-07-1996")},
      {"the tenth answer and its bonus, hang-up", true, 10, Ending::kHangUp,
       MakePlayerRecord("Ada Lovelace", 12500, 3700, "Warrior", "N", "03-07-1996")},
      {"the tenth answer and its bonus, signal", true, 10, Ending::kSignal,
       MakePlayerRecord("Ada Lovelace", 12500, 3700, "Warrior", "N", "03-07-1996")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stored) {
      StoredAda("03-01-1996");
    } else {
      folder.Remove("PLAYERS.DAT");
    }
    testing::AnotherCall call(door.Call(), folder, 7);
    call.platform.clock.SetWallTime(door::WallTime{1996, 3, 7, 10, 0, 0});
    door::FakePlatform& platform = call.platform;
    int corrects = 0;
    platform.line.on_send = [&](std::string_view sent) {
      if (sent.find("\x1b[6n") != std::string_view::npos) platform.line.Receive("\x1b[1;1R");
      if (sent.find("Correct!") == std::string_view::npos || ++corrects < c.right_answers) return;
      if (c.ending == Ending::kHangUp) {
        platform.line.HangUp();
      } else {
        platform.waiter.RaiseSignal();
      }
    };
    platform.waiter.CallerTypes("\r");
    platform.waiter.CallerTypes("P");
    for (int n = 0; n < c.right_answers; ++n) platform.waiter.CallerTypes("blue moon\r");
    call.Run();
    EXPECT_EQ(corrects, c.right_answers);
    EXPECT_EQ(PlayersBytes(), Bytes(c.expected));
    EXPECT_FALSE(call.Sent("You have correctly answered all ten questions."));
  }
}

TEST_F(OnceADayTest, ANewPlayerIsEnrolledAtHerFirstAwardAndNotBefore) {
  WritePlayers({MakePlayerRecord("Bram Tallow", 800, 300, "Peasant", "N", "03-01-1996")});
  StartAtMenu();
  Menu('P');
  AnswerWrong();
  Inspect([this] { EXPECT_EQ(PlayersBytes().size(), 65u); });
  AnswerRight();
  Inspect([this] {
    EXPECT_EQ(PlayersBytes().substr(65), Bytes(MakePlayerRecord("Ada Lovelace", 750, 200,
                                                                "Peasant", "N", "03-07-1996")));
  });
  Type("QUIT");
  PressEnter();
  Run();
  EXPECT_EQ(PlayersBytes().size(), 130u);
}

// The same caller let in on a second node while she plays: that node keeps her at the menu
// until her day here is over.
TEST_F(OnceADayTest, ThePlayerInPlayOnOneNodeIsKeptAtTheMenuOnAnother) {
  StoredAda("03-06-1996");
  const auto second_login = [this](const char* expect_refusal_of) {
    testing::AnotherCall other(door.Call(), folder, 7);
    other.platform.clock.SetWallTime(door::WallTime{1996, 3, 7, 10, 0, 0});
    other.platform.waiter.CallerTypes("\r");
    other.platform.waiter.CallerTypes("P");
    other.platform.waiter.CallerTypes("Q");
    other.platform.waiter.CallerTypes("\r");
    other.Run();
    EXPECT_TRUE(other.Sent(expect_refusal_of));
    EXPECT_EQ(DrawOf(other.game).question_count, 0);
  };
  StartAtMenu();
  Menu('P');
  Inspect([&] { second_login("You are already playing on another node."); });
  for (int q = 0; q < 10; ++q) PlayQuestion(0);
  // Her day is over: the other node now finds it played.
  Inspect([&] { second_login(kRefusal); });
  Quit();
  Run();
}

}  // namespace
}  // namespace game
