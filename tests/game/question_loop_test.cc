// One day's play on the board: the hint, the tries, the reveal and the board's messages.
#include "tests/game/play_fixture.h"
#include "tests/support/game_access.h"

namespace game {
namespace {

using testing::PlayTest;

class QuestionLoopTest : public PlayTest {};

TEST_F(QuestionLoopTest, WrongTriesUncoverTheHintAndLowerTheAward) {
  UseOneQuestionEverywhere("What rises over the sea at night?", "Blue Moon");
  StartAtMenu();
  Menu('P');
  Inspect([this] {
    EXPECT_EQ(Cells(3, 17, 12), "Ada Lovelace");
    EXPECT_EQ(Cells(4, 17, 7), "Peasant");
    EXPECT_EQ(Cells(4, 37, 2), " 1");
    EXPECT_EQ(Cells(4, 46, 2), " 1");
    EXPECT_EQ(Cells(3, 63, 2), " 0");
    EXPECT_EQ(Cells(6, 17, 33), "What rises over the sea at night?");
    EXPECT_EQ(Cells(9, 17, 10), "**** **** ");
    EXPECT_EQ(Cells(18, 24, 42), "Answer this correctly and you are awarded ");
    EXPECT_EQ(Cells(19, 24, 44), "1000 gold pieces and 300 experience points. ");
  });
  Type("BLUR MOAN");
  Inspect([this] {
    EXPECT_EQ(Cells(9, 17, 9), "Blu* Mo*n");
    EXPECT_EQ(Cells(4, 46, 2), " 2");
    EXPECT_EQ(Cells(19, 24, 43), "750 gold pieces and 200 experience points. ");
    EXPECT_EQ(Cells(12, 17, 58), std::string(58, ' '));  // the guess is gone
  });
  Type("zzzz zzzz");  // uncovers nothing and hides nothing
  Inspect([this] {
    EXPECT_EQ(Cells(9, 17, 9), "Blu* Mo*n");
    EXPECT_EQ(Cells(4, 46, 2), " 3");
    EXPECT_EQ(Cells(19, 24, 43), "500 gold pieces and 100 experience points. ");
  });
  Type("blue MOON");
  Inspect([this] {
    // The third try paid 500 and 100; the next question starts from a fresh hint.
    EXPECT_EQ(DayOf(game).gold, 500);
    EXPECT_EQ(DayOf(game).experience, 100);
    EXPECT_EQ(Cells(3, 63, 4), " 500");
    EXPECT_EQ(Cells(4, 63, 4), " 100");
    EXPECT_EQ(Cells(4, 37, 2), " 2");
    EXPECT_EQ(Cells(4, 46, 2), " 1");
    EXPECT_EQ(Cells(9, 17, 10), "**** **** ");
    EXPECT_EQ(Cells(19, 24, 44), "1000 gold pieces and 300 experience points. ");
  });
  Type("QUIT");
  PressEnter();
  Run();
  EXPECT_TRUE(Sent("Correct!" + std::string(36, ' ')));
  EXPECT_EQ(DrawOf(game).question_count, 2);
}

TEST_F(QuestionLoopTest, AWholeLongerAnswerIsEmptiedFromTheHintLine) {
  // A 58-character answer shown whole after a right answer leaves nothing behind when the
  // next, shorter hint is written. Odd numbers have the long answer, even ones a short one.
  const std::string long_answer(58, 'W');
  std::vector<Question> bank;
  for (int n = 1; n <= 500; ++n) {
    bank.push_back({n, n % 2 ? "A long one?" : "A short one?", n % 2 ? long_answer : "Gold"});
  }
  folder.Put("VRQUEST1.DAT", QuestionFileBytes(bank));
  StartAtMenu();
  Menu('P');
  std::string previous;
  int checked = 0;
  for (int q = 1; q <= 10; ++q) {
    Step(Prompt::kAnswer, [this, &previous, &checked, long_answer] {
      const std::string answer(TrimBlanks(DrawOf(game).answer_text));
      if (previous == long_answer && answer == "Gold") {
        EXPECT_EQ(Cells(9, 17, 58), "****" + std::string(54, ' '));
        ++checked;
      }
      previous = answer;
      return answer + "\r";
    });
  }
  Quit();
  Run();
  EXPECT_EQ(DayOf(game).correct_count, 10);
  EXPECT_GT(checked, 0);
}

TEST_F(QuestionLoopTest, TurnsUpShowTheRevealAndTheLastQuestionSkipsTheMessage) {
  UseOneQuestionEverywhere("Which Norse trickster god?", "Loki");
  StartAtMenu();
  Menu('P');
  for (int q = 1; q <= 10; ++q) {
    Type("Lxxx");
    Type("xoxx");
    Type("xxxx");
    if (q < 10) {
      Inspect([this] {
        // The reveal was shown and the next question's hint replaced it.
        EXPECT_EQ(Cells(9, 17, 5), "**** ");
        EXPECT_EQ(Cells(18, 24, 46),
                  "Answer this correctly and you are awarded " + std::string(4, ' '));
      });
    }
  }
  Quit();
  Run();
  EXPECT_TRUE(Sent("Your turns are up.  Here is the next question."));
  // Nine turns-up messages: the tenth question shows its final hint without one.
  size_t count = 0;
  for (size_t at = 0; (at = fake.line.Sent().find("Your turns are up.", at)) != std::string::npos;
       ++at) {
    ++count;
  }
  EXPECT_EQ(count, 9u);
  EXPECT_TRUE(Sent("I have asked you your ten questions for today.  "));
  EXPECT_EQ(ReignOf(game).queen_gold_share, 500);
  EXPECT_EQ(ReignOf(game).queen_experience_share, 250);
  // No gold: nothing saved.
  EXPECT_EQ(PlayersBytes(), "");
}

// Keys typed during the pause after a right answer, or after the turns are up, were typed
// before the next question was shown: they are dropped, and it is asked at its first try.
TEST_F(QuestionLoopTest, KeysTypedDuringThePauseBeforeAQuestionAreDropped) {
  UseOneQuestionEverywhere("What rises over the sea at night?", "Blue Moon");
  StartAtMenu();
  Menu('P');
  const auto typed_during_the_pause = [this](std::string answer) {
    Step(Prompt::kAnswer, [this, answer] {
      fake.line.ReceiveAt(fake.clock.Monotonic() + std::chrono::milliseconds(200), "zzzz\r");
      return answer + "\r";
    });
  };
  typed_during_the_pause("Blue Moon");
  Inspect([this] {
    EXPECT_EQ(Cells(4, 37, 2), " 2");
    EXPECT_EQ(Cells(4, 46, 2), " 1");
    EXPECT_EQ(Cells(19, 24, 44), "1000 gold pieces and 300 experience points. ");
  });
  Type("x");
  Type("x");
  typed_during_the_pause("x");  // the turns are up
  Inspect([this] {
    EXPECT_EQ(Cells(4, 37, 2), " 3");
    EXPECT_EQ(Cells(4, 46, 2), " 1");
  });
  Type("QUIT");
  PressEnter();
  Run();
  EXPECT_EQ(DayOf(game).gold, 1000);
}

TEST_F(QuestionLoopTest, AnEmptyAnswerIsReadAgainAndIsNoTry) {
  UseOneQuestionEverywhere("What rises over the sea at night?", "Blue Moon");
  StartAtMenu();
  Menu('P');
  Type("");
  Inspect([this] { EXPECT_EQ(DayOf(game).try_number, 1); });
  Type("    ");  // blanks only: a wrong try that uncovers nothing
  Inspect([this] {
    EXPECT_EQ(DayOf(game).try_number, 2);
    EXPECT_EQ(Cells(9, 17, 9), "**** ****");
  });
  Type(" quit ");
  PressEnter();
  Run();
  EXPECT_EQ(DayOf(game).try_number, 2);
  EXPECT_TRUE(Sent("Thank you for playing!"));
}

TEST_F(QuestionLoopTest, QuitCannotBeTypedIntoAShortAnswer) {
  UseOneQuestionEverywhere("Which metal has the symbol Au?", "Tin");
  StartAtMenu();
  Menu('P');
  Type("QUIT");  // takes "QUI": a wrong try
  Inspect([this] { EXPECT_EQ(DayOf(game).try_number, 2); });
  AnswerRight();
  Inspect([this] { EXPECT_EQ(DayOf(game).gold, 750); });
  for (int q = 2; q <= 10; ++q) PlayQuestion(3);
  Quit();
  Run();
}

}  // namespace
}  // namespace game
