#include "game/game.h"

#include "door/failure.h"
#include "game/game_locations.h"
#include "game/records/question_file.h"

namespace game {

void Game::FillQuestionOrder() {
  for (int i = 1; i <= kQuestionsInOrder; ++i) draw_.QuestionOrder[i] = i;
}

void Game::ShuffleQuestionOrder() {
  for (int i = 1; i <= kQuestionsInOrder; ++i) {
    // r in [0, 1) from 32 random bits; j = the integer part of r x 500 + 1.
    const double r = static_cast<double>(random_()) / 4294967296.0;
    const int j = static_cast<int>(r * kQuestionsInOrder) + 1;
    std::swap(draw_.QuestionOrder[i], draw_.QuestionOrder[j]);
  }
}

int Game::NextQuestionNumber() {
  if (draw_.OrderPosition >= kQuestionsInOrder) {
    throw door::RuntimeFailure(door::kErrInputPastEnd, location::kQuestionsUsedUp,
                               "every question of the order has been drawn");
  }
  ++draw_.OrderPosition;
  return draw_.QuestionOrder[draw_.OrderPosition];
}

namespace {

// The first record numbered `number`, or nullptr.
const QuestionRecord* FindQuestion(const std::vector<QuestionRecord>& records, int number) {
  for (const QuestionRecord& record : records) {
    if (NumberFieldIs(record, number)) return &record;
  }
  return nullptr;
}

}  // namespace

void Game::TakeQuestion(const QuestionRecord& record) {
  Question question = DecodeQuestion(record);
  ++draw_.QuestionCount;
  draw_.QuestionText = std::move(question.question);
  draw_.AnswerText = std::move(question.answer);
}

bool Game::LoadQuestion(int number) {
  day_.Try = 1;
  day_.AwardGold = 1000;
  day_.AwardExperience = 300;
  const std::vector<QuestionRecord> records =
      ReadQuestionRecords(door_.Files(), QuestionFilePath(), location::kQuestionsLoad);
  const QuestionRecord* record = FindQuestion(records, number);
  if (record == nullptr) return false;
  TakeQuestion(*record);
  return true;
}

void Game::DrawNextQuestion() {
  // A drawn number with no question is skipped rather than asking the last question again
  // (which would pay for it twice). The file is read afresh for every draw.
  day_.Try = 1;
  day_.AwardGold = 1000;
  day_.AwardExperience = 300;
  const std::vector<QuestionRecord> records =
      ReadQuestionRecords(door_.Files(), QuestionFilePath(), location::kQuestionsLoad);
  if (records.empty()) {
    throw door::RuntimeFailure(door::kErrInputPastEnd, location::kQuestionsNone,
                               "the question file holds no question");
  }
  for (;;) {
    if (const QuestionRecord* record = FindQuestion(records, NextQuestionNumber())) {
      TakeQuestion(*record);
      return;
    }
  }
}

bool Game::DrawQuestionForToday() {
  try {
    DrawNextQuestion();
    return true;
  } catch (const door::RuntimeFailure& failure) {
    // A bank too small for a whole day (or none at all) ends the day, not the call: the
    // sysop finds it in the error log at the end of the call.
    if (failure.Location() != location::kQuestionsNone &&
        failure.Location() != location::kQuestionsUsedUp) {
      throw;
    }
    door_.SetPendingError(failure.Code(), failure.Location());
    return false;
  }
}

}  // namespace game
