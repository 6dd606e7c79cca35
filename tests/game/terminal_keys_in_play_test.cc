// The keys of a caller's terminal in a game: function and cursor keys choose nothing at the
// menu, and Backspace as DEL corrects an answer.
#include "tests/game/play_fixture.h"
#include "tests/support/game_access.h"

namespace game {
namespace {

using testing::PlayTest;

class TerminalKeysInPlayTest : public PlayTest {};

TEST_F(TerminalKeysInPlayTest, FunctionKeysChooseNothingAndDelCorrectsTheAnswer) {
  UseOneQuestionEverywhere("What rises over the sea at night?", "Blue Moon");
  StartAtMenu();
  // F1 (ESC O P), Home (ESC [ H), Page Up, Up and a function key: the game stays at the menu.
  Step(Prompt::kMenu, [] { return std::string("\x1bOP\x1b[H\x1b[5~\x1b[A\x1b[17~"); });
  Menu('P');
  // Corrected with DEL, with cursor keys between: still the right answer, on the first try.
  Type("Blux\x7f" "e Mon\x1b[D\x1b[C\x7f" "on");
  Inspect([this] {
    EXPECT_EQ(DayOf(game).gold, 1000);
    EXPECT_EQ(DayOf(game).experience, 300);
  });
  Type("QUIT");
  PressEnter();
  Run();
  EXPECT_EQ(DrawOf(game).question_count, 2);  // quit at the second
}

}  // namespace
}  // namespace game
