#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "tests/e2e/support/door_process.h"

namespace vr::e2e {

// A caller who plays Virelanthorne over a DoorProcess the way a person does: she reads the
// screen, and types only once it shows that the game waits for her (the cursor where the
// game reads the next key, the fields of the board updated). She knows the answers of the
// bundled question bank, so a test can choose which tries are wrong and which are right.
class GameCaller {
 public:
  explicit GameCaller(DoorProcess& door);

  // Enter at the title's "Press (ENTER) to Continue".
  ::testing::AssertionResult PassTitle();
  // The main menu is up and waits for a key (anything typed before then would be flushed).
  ::testing::AssertionResult AtMenu();
  ::testing::AssertionResult Choose(char key);

  // The board waits for an answer to question `number` of the day at try `turn`.
  ::testing::AssertionResult AtQuestion(int number, int turn);
  // The answer to the question on the board, from the question bank.
  std::string AnswerOnBoard() const;
  // A wrong try that shares every character but the last with the answer.
  std::string NearMiss() const;

  // Plays the day's ten questions from the menu: on each, `wrong_tries` wrong tries (0-3)
  // and then, with tries left, the answer. Ends back at the menu.
  ::testing::AssertionResult PlayDay(int wrong_tries = 1);
  // Q at the menu, Enter at the exit screen's pause; the program then ends.
  ::testing::AssertionResult QuitFromMenu();

  // The board's numbers as the caller sees them.
  int BoardNumber(int row, int column) const;
  int Gold() const { return BoardNumber(3, 63); }
  int Experience() const { return BoardNumber(4, 63); }
  std::string Failure(std::string_view what) const;

 private:
  DoorProcess& door_;
  std::map<std::string, std::string> answers_;  // question text (trimmed) -> answer
};

}  // namespace vr::e2e
