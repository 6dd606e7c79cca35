/*
 * Plays the game through a DoorProcess by waiting for a known screen and then typing. The steps
 * build on one another: PlayDay() and QuitFromMenu() go through Choose(), which goes through
 * AtMenu(), and answers are looked up by the question text read off the board. PassTitle() comes
 * first in a run, since the menu follows the title's pause. A failed wait comes back as an
 * AssertionResult carrying the screen and the standard error, and the multi-step methods stop at
 * the first one.
 */
#include "tests/e2e/support/game_caller.h"

#include <cctype>
#include <fstream>
#include <iterator>

#include "game/records/question_source.h"

namespace vr::e2e {

namespace {

std::string Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

// Both sides of the lookup are trimmed, since the board's field may be padded with spaces. If a
// question text occurs twice, the later answer wins.
GameCaller::GameCaller(DoorProcess& door) : door_(door) {
  std::ifstream in(VR_SOURCE_DIR "/data/questions.txt", std::ios::binary);
  const std::string source(std::istreambuf_iterator<char>(in), {});
  for (const game::Question& question : game::ParseQuestionSource(source).questions) {
    answers_[Trimmed(question.question)] = Trimmed(question.answer);
  }
}

std::string GameCaller::Failure(std::string_view what) const {
  return std::string(what) + "; the caller's screen:\n" + door_.ScreenText() +
         "program's standard error:\n" + door_.StandardError();
}

::testing::AssertionResult GameCaller::PassTitle() {
  if (!door_.WaitForTextOnRow(23, "Press (ENTER) to Continue")) {
    return ::testing::AssertionFailure() << Failure("no title pause");
  }
  door_.Type("\r");
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult GameCaller::AtMenu() {
  // The cursor is checked as well as the prompt, because the text can be on the screen before the
  // game is ready to read.
  if (!door_.WaitFor([&] {
        return door_.Row(17).find("Make your selection:") != std::string::npos &&
               door_.Screen().CursorRow() == 17 && door_.Screen().CursorColumn() == 51;
      })) {
    return ::testing::AssertionFailure() << Failure("the menu does not wait for a key");
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult GameCaller::Choose(char key) {
  auto at_menu = AtMenu();
  if (!at_menu) return at_menu;
  door_.Type(std::string(1, key));
  return ::testing::AssertionSuccess();
}

// Row and column count from 1. Spaces before the number are skipped and reading stops at the first
// non-digit: "  250 " gives 250. Where no digit follows the spaces the result is -1, so a blank
// field is not mistaken for 0.
int GameCaller::BoardNumber(int row, int column) const {
  const std::string text = door_.Row(row);
  size_t at = static_cast<size_t>(column - 1);
  while (at < text.size() && text[at] == ' ') ++at;
  int value = 0;
  bool any = false;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    value = value * 10 + (text[at++] - '0');
    any = true;
  }
  return any ? value : -1;
}

::testing::AssertionResult GameCaller::AtQuestion(int number, int turn) {
  // Number, try and cursor must all fit at the same moment; while the board is being redrawn, some
  // fields may still show the question before.
  if (!door_.WaitFor([&] {
        return door_.Row(4).find("Question:") != std::string::npos &&
               BoardNumber(4, 37) == number && BoardNumber(4, 46) == turn &&
               door_.Screen().CursorRow() == 12 && door_.Screen().CursorColumn() == 17;
      })) {
    return ::testing::AssertionFailure()
           << Failure("the board does not ask question " + std::to_string(number) + ", try " +
                      std::to_string(turn));
  }
  return ::testing::AssertionSuccess();
}

std::string GameCaller::AnswerOnBoard() const {
  // Takes columns 17 to 74, the question's field on the board. substr throws when the row's text
  // is shorter than 16 characters, so call this only with the board up.
  const std::string question = Trimmed(door_.Row(6).substr(16, 58));
  const auto found = answers_.find(question);
  return found == answers_.end() ? std::string() : found->second;
}

// PARIS becomes PARIQ, and IRAQ becomes IRAX, because putting Q over a Q would give the right
// answer. A question missing from the bank yields "NOTHING".
std::string GameCaller::NearMiss() const {
  std::string guess = AnswerOnBoard();
  if (guess.empty()) return "NOTHING";
  char& last = guess.back();
  last = (last == 'Q' || last == 'q') ? 'X' : 'Q';
  return guess;
}

::testing::AssertionResult GameCaller::PlayDay(int wrong_tries) {
  // With wrong_tries at 1, a question gets a near miss at try 1 and the answer at try 2. With 3
  // the tries are used up, so no answer is typed and the next question is awaited.
  auto chosen = Choose('P');
  if (!chosen) return chosen;
  for (int number = 1; number <= 10; ++number) {
    for (int turn = 1; turn <= wrong_tries && turn <= 3; ++turn) {
      auto asked = AtQuestion(number, turn);
      if (!asked) return asked;
      door_.Type(NearMiss() + "\r");
    }
    if (wrong_tries >= 3) continue;
    auto asked = AtQuestion(number, wrong_tries + 1);
    if (!asked) return asked;
    // Looked up only after AtQuestion() has succeeded, since before that the board may still show
    // the previous question.
    const std::string answer = AnswerOnBoard();
    if (answer.empty()) return ::testing::AssertionFailure() << Failure("a question not in the bank");
    door_.Type(answer + "\r");
  }
  return AtMenu();
}

::testing::AssertionResult GameCaller::QuitFromMenu() {
  auto chosen = Choose('Q');
  if (!chosen) return chosen;
  if (!door_.WaitFor([&] {
        return door_.ScreenText().find("Thank you for playing!") != std::string::npos &&
               door_.Row(23).find("Press (ENTER) to Continue") != std::string::npos;
      })) {
    return ::testing::AssertionFailure() << Failure("no exit screen");
  }
  door_.Type("\r");
  return ::testing::AssertionSuccess();
}

}  // namespace vr::e2e
