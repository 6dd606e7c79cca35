// The game's own messages, byte for byte, each at its row and column in its colours, as the
// caller's terminal receives them.
#include "tests/game/play_fixture.h"

namespace game {
namespace {

using testing::PlayTest;

// The bytes of one positioned write: where, the colour sequence (none with colour off), the
// text and the reset.
std::string Placed(int row, int column, int foreground, int background, std::string_view text,
                   bool colour = true) {
  static constexpr char kAnsiDigit[] = "04261537";  // PC colour number -> ANSI colour digit
  std::string bytes = "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "f";
  if (colour) {
    bytes += std::string("\x1b[") + (foreground >= 8 ? '1' : '0') + ";3" +
             kAnsiDigit[foreground % 8] + ";4" + kAnsiDigit[background % 8] + "m";
  }
  return bytes + std::string(text) + "\x1b[0m";
}

struct Message {
  int row, column, foreground, background;
  const char* text;
};

class MessagesTest : public PlayTest {
 protected:
  void ExpectSent(const std::vector<Message>& messages, bool colour = true) {
    for (const Message& m : messages) {
      EXPECT_TRUE(Sent(Placed(m.row, m.column, m.foreground, m.background, m.text, colour)))
          << m.row << "," << m.column << ": \"" << m.text << "\"";
    }
  }
};

TEST_F(MessagesTest, TheColourQuestion) {
  door.Call().ColourOn = 0;  // the BBS says the caller has no colour
  Step(Prompt::kColourQuestion, [] { return std::string("N"); });
  Run();
  ExpectSent({{1, 1, 7, 0, "The program has detected that your board setting is"},
              {2, 1, 7, 0, "for a non-ANSI mode.  This door uses ANSI graphics."},
              {3, 1, 7, 0, "Therefore, you must have an ANSI compatible system."},
              {4, 1, 7, 0, "Does your system support ANSI graphics?"},
              {6, 1, 7, 0, "[Y] - Yes.  This means you can play."},
              {7, 1, 7, 0, "[N] - No.   Quits back to the BBS."},
              {9, 1, 7, 0, "Make your selection:  [ ]"}},
             false);
}

TEST_F(MessagesTest, TheWizardsLinesOfADayOfTenRightAnswers) {
  UseOneQuestionEverywhere("What rises over the sea at night?", "Blue Moon");
  StartAtMenu();
  Menu('P');
  for (int q = 1; q <= 10; ++q) PlayQuestion(q == 1 ? 1 : 0);
  Quit();
  Run();
  ExpectSent({{18, 24, 14, 0, "Answer this correctly and you are awarded "},
              {19, 24, 14, 0, "1000 gold pieces and 300 experience points. "},
              {19, 24, 14, 0, "750 gold pieces and 200 experience points. "},
              {18, 24, 14, 0, "Correct!                                    "},
              {18, 24, 14, 0, "Congratulations!  You moved up in level."},
              {18, 24, 14, 0, "You have correctly answered all ten questions."},
              {20, 24, 14, 0, "You are awarded a bonus of 500 gold pieces and"},
              {21, 24, 14, 0, "100 experience points."},
              {18, 24, 14, 0, "I have asked you your ten questions for today.  "},
              {19, 24, 14, 0, "We can continue your journey tomorrow.      "},
              {4, 17, 4, 7, "Squire"}});
}

TEST_F(MessagesTest, TheMoreThanFiveBonusTheTurnsUpAndTheRefusal) {
  UseOneQuestionEverywhere("Which Norse trickster god?", "Loki");
  StartAtMenu();
  Menu('P');
  for (int q = 1; q <= 10; ++q) PlayQuestion(q <= 4 ? 3 : 0);
  Menu('P');  // the day's play is over: refused
  Quit();
  Run();
  ExpectSent({{18, 24, 14, 0, "Your turns are up.  Here is the next question."},
              {18, 24, 14, 0, "You have correctly answered more than 5 questions."},
              {20, 24, 14, 0, "You are awarded a bonus of 250 gold pieces and"},
              {21, 24, 14, 0, "50 experience points."},
              {22, 16, 13, 0, "Sorry!  You can only play Virelanthorne once a day."}});
}

TEST_F(MessagesTest, TheCoronationAndTheQueensNotice) {
  WritePlayers({MakePlayerRecord("Ada Lovelace", 32500, 5000, "Sovereign", "N", "03-06-1996")});
  StartAtMenu();
  Menu('P');
  PlayQuestion(0);  // 33500 gold and nobody reigns: crowned
  PressEnter();     // the coronation
  Quit();
  Run();
  ExpectSent({{7, 32, 14, 7, "Congratulations!  You are now the"},
              {8, 32, 14, 7, "Queen of Razevererod.  I will not be"},
              {9, 32, 14, 7, "asking you any more questions.  You"},
              {10, 32, 14, 7, "still will collect gold pieces and"},
              {11, 32, 14, 7, "experience points if another player"},
              {12, 32, 14, 7, "answers a question wrong.  You have:"},
              {14, 41, 4, 7, "Gold Pieces:"},
              {15, 41, 4, 7, "Experience.:"},
              {14, 54, 14, 7, "33500"},
              {15, 54, 14, 7, "5300"}});
}

TEST_F(MessagesTest, TheQueensNoticeWhenSheChoosesToPlay) {
  WritePlayers({MakePlayerRecord("Ada Lovelace", 40000, 12000, "Sovereign", "Y", "03-06-1996")});
  StartAtMenu();
  Menu('P');
  PressEnter();  // the notice
  Quit();
  Run();
  ExpectSent({{7, 32, 14, 7, "You do not need to answer any more of"},
              {8, 32, 14, 7, "my questions.  You are currently the"},
              {9, 32, 14, 7, "Queen of Razevererod.  You still will"},
              {10, 32, 14, 7, "collect gold pieces and experience"},
              {11, 32, 14, 7, "points if another player answers a"},
              {12, 32, 14, 7, "question wrong.  You currently have"},
              {14, 41, 4, 7, "Gold Pieces:"},
              {15, 41, 4, 7, "Experience.:"},
              {14, 54, 14, 7, "40000"},
              {15, 54, 14, 7, "12000"}});
}

}  // namespace
}  // namespace game
