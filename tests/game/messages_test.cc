// The game's own messages, each at its row and column in its colours, as the caller's
// terminal shows them.
#include "tests/game/play_fixture.h"
#include "tests/support/vterm_screen.h"
#include "tests/support/door_access.h"

namespace game {
namespace {

using testing::PlayTest;

// One text expected on the caller's screen. Row and column count from 1, and the text should fit
// on its row, since the comparison runs on into the next row's cells.
struct Message {
  int row, column, foreground, background;
  const char* text;
};

// The caller's terminal (an independent emulator) is looked at after every send, so a message
// that a later one overwrites is still seen at its place, in its colours.
class MessagesTest : public PlayTest {
 protected:
  MessagesTest() {
    // Runs on each send. It also has to answer the cursor position query (ESC [6n) as an ANSI
    // terminal would, here with row 1, column 1.
    fake.line.on_send = [this](std::string_view sent) {
      if (sent.find("\x1b[6n") != std::string_view::npos) fake.line.Receive("\x1b[1;1R");
      caller_.Feed(sent);
      std::string cells;
      // Copies the text window row by row, two bytes a cell: the character, then its attribute.
      // Shown computes its offsets from this layout.
      for (int row = 1; row <= door::kTextWindowRows; ++row) {
        for (int column = 1; column <= door::kScreenColumns; ++column) {
          const door::Cell cell = caller_.At(row, column);
          cells += static_cast<char>(cell.character);
          cells += static_cast<char>(cell.attribute);
        }
      }
      // A send that changes nothing visible adds no copy, which keeps the list short.
      if (shown_.empty() || shown_.back() != cells) shown_.push_back(std::move(cells));
    };
  }

  // Whether the caller's screen ever showed the text at its place, in its colours (with colour
  // off, in any colours).
  bool Shown(const Message& m, bool colour) const {
    const uint8_t attribute = door::PackAttribute(m.foreground, m.background);
    const std::string_view text(m.text);
    // The whole text must stand in a single copy of the screen; pieces seen at different times do
    // not count.
    for (const std::string& cells : shown_) {
      bool all = true;
      for (size_t i = 0; i < text.size() && all; ++i) {
        // With 80 columns, row 18 and column 24 give (17 * 80 + 23) * 2 = 2766, the byte of the
        // first character; its attribute follows at 2767.
        const size_t at = (static_cast<size_t>(m.row - 1) * door::kScreenColumns +
                           static_cast<size_t>(m.column - 1) + i) * 2;
        const uint8_t shown = static_cast<uint8_t>(cells[at + 1]);
        // A blank shows no foreground, so only its background bits (0x70) are compared; other
        // characters must match the whole attribute. For 4 on 7 that is 0x74, and a blank there
        // passes with any foreground on 7.
        all = cells[at] == text[i] &&
              (!colour || (text[i] == ' ' ? (shown & 0x70) == (attribute & 0x70) : shown == attribute));
      }
      if (all) return true;
    }
    return false;
  }

  // Call it after Run, when the copies are complete. Order is not checked, so several messages for
  // the same place can be listed, and each missing one is reported on its own.
  void ExpectSent(const std::vector<Message>& messages, bool colour = true) {
    for (const Message& m : messages) {
      EXPECT_TRUE(Shown(m, colour)) << m.row << "," << m.column << ": \"" << m.text << "\"";
    }
  }

 private:
  door::test::VtermScreen caller_{24, 80};
  // The distinct screens, oldest first.
  std::vector<std::string> shown_;
};

TEST_F(MessagesTest, TheColourQuestion) {
  // Must be set before Run, since it is what makes the door ask the question at all.
  door::DoorAccess(door).Call().ColourOn = false;  // the BBS says the caller has no colour
  Step(Prompt::kColourQuestion, [] { return std::string("N"); });
  Run();
  // The list is checked with colour off, so only the characters and their places count.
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
  // The argument is the number of wrong answers before the right one. One miss on the first
  // question brings up the 750 and 200 offer as well as the 1000 and 300 one, and 750 + 9 * 1000 =
  // 9750 gold is enough on the way to reach Squire.
  for (int q = 1; q <= 10; ++q) PlayQuestion(q == 1 ? 1 : 0);
  Quit();
  Run();
  // Trailing blanks are part of the check: they show that a shorter message wiped out the longer
  // one it replaced.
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
  // Three misses use up the turns on each of the first four questions. The other six are answered
  // right, which is more than five but not all ten, so the smaller bonus of 250 and 50 is given.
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
  // Last played the day before the fixture's date, so the once-a-day rule lets her in; the "N"
  // says she does not reign yet.
  WritePlayers({MakePlayerRecord("Ada Lovelace", 32500, 5000, "Sovereign", "N", "03-06-1996")});
  StartAtMenu();
  Menu('P');
  PlayQuestion(0);  // 33500 gold and nobody reigns: crowned
  PressEnter();     // the coronation
  Quit();
  Run();
  // The totals include the answer just given: 32500 + 1000 = 33500 gold and 5000 + 300 = 5300
  // experience.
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
  // The "Y" marks her as already reigning, so P leads to the notice instead of a question.
  WritePlayers({MakePlayerRecord("Ada Lovelace", 40000, 12000, "Sovereign", "Y", "03-06-1996")});
  StartAtMenu();
  Menu('P');
  PressEnter();  // the notice
  Quit();
  Run();
  // No question is answered, so the totals are the stored 40000 and 12000. The wording differs
  // from the coronation's though the rows and colours are the same.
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
