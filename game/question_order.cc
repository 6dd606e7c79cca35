/*
 * Deals out question numbers in random order and loads the question behind each one. The order
 * must be filled, then shuffled, with OrderPosition at 0 before the first draw. Drawing moves
 * OrderPosition forward and never back, so a number is not dealt twice from the same order.
 */
#include "game/game.h"

#include "door/error_codes.h"
#include "door/run_end.h"
#include "game/error_locations.h"
#include "game/question_file.h"

namespace game {

void Game::FillQuestionOrder() {
  // Slots are numbered from 1, like the questions.
  for (int i = 1; i <= kQuestionsInOrder; ++i) state_.QuestionOrder[i] = i;
}

void Game::ShuffleQuestionOrder() {
  for (int i = 1; i <= kQuestionsInOrder; ++i) {
    // r in [0, 1) from 32 random bits; j = the integer part of r x 500 + 1.
    const double r = static_cast<double>(random_()) / 4294967296.0;
    // An r of 0 gives 1, 0.5 gives 251, and the largest r still gives 500, so j stays inside the
    // order. Swapping only moves numbers, so each remains in it exactly once.
    const int j = static_cast<int>(r * kQuestionsInOrder) + 1;
    std::swap(state_.QuestionOrder[i], state_.QuestionOrder[j]);
  }
}

int Game::NextQuestionNumber() {
  if (state_.OrderPosition >= kQuestionsInOrder) {
    throw door::RuntimeFailure(door::kErrInputPastEnd, location::kQuestionsUsedUp,
                               "every question of the order has been drawn");
  }
  // The position moves first, so a start at 0 reads slot 1.
  ++state_.OrderPosition;
  return state_.QuestionOrder[state_.OrderPosition];
}

bool Game::LoadQuestion(int number) {
  // The try and the awards are reset even when the number is not found; QuestionCount and the
  // texts change only on a match.
  state_.Try = 1;
  state_.AwardGold = 1000;
  state_.AwardExperience = 300;
  for (const QuestionRecord& record :
       ReadQuestionRecords(QuestionFilePath(), location::kQuestionsLoad)) {
    if (NumberFieldIs(record, number)) {
      Question question = DecodeQuestion(record);
      ++state_.QuestionCount;
      state_.QuestionText = std::move(question.question);
      state_.AnswerText = std::move(question.answer);
      return true;
    }
  }
  return false;
}

void Game::DrawNextQuestion() {
  // A drawn number with no question is skipped rather than asking the last question again
  // (which would pay for it twice).
  bool file_checked = false;
  while (!LoadQuestion(NextQuestionNumber())) {
    // Checked once, after the first miss, so an empty file fails at once under its own location.
    // With a file that has records, the loop ends at a match or when NextQuestionNumber throws at
    // the end of the order.
    if (!file_checked) {
      file_checked = true;
      if (ReadQuestionRecords(QuestionFilePath(), location::kQuestionsLoad).empty()) {
        throw door::RuntimeFailure(door::kErrInputPastEnd, location::kQuestionsNone,
                                   "the question file holds no question");
      }
    }
  }
}

}  // namespace game
