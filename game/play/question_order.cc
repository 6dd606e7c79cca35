#include "game/play/question_order.h"

#include <utility>
#include <vector>

#include "door/failure.h"
#include "game/game_locations.h"
#include "game/play/hint.h"

namespace game {

void QuestionOrder::Shuffle(uint32_t seed) {
  draw_.order_position = 0;
  random_.seed(seed);
  for (int i = 1; i <= kQuestionsInOrder; ++i) draw_.question_order[i] = i;
  for (int i = 1; i <= kQuestionsInOrder; ++i) {
    // r in [0, 1) from 32 random bits; j = the integer part of r x 500 + 1.
    const double r = static_cast<double>(random_()) / 4294967296.0;
    const int j = static_cast<int>(r * kQuestionsInOrder) + 1;
    std::swap(draw_.question_order[i], draw_.question_order[j]);
  }
}

int QuestionOrder::NextQuestionNumber() {
  if (draw_.order_position >= kQuestionsInOrder) {
    throw door::RuntimeFailure(door::kErrInputPastEnd, location::kQuestionsUsedUp,
                               "every question of the order has been drawn");
  }
  ++draw_.order_position;
  return draw_.question_order[draw_.order_position];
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

void QuestionOrder::TakeQuestion(const QuestionRecord& record) {
  Question question = DecodeQuestion(record);
  ++draw_.question_count;
  draw_.question_text = std::move(question.question);
  draw_.answer_text = std::move(question.answer);
}

void QuestionOrder::StartTries() {
  day_.try_number = 1;
  day_.award_gold = 1000;
  day_.award_experience = 300;
}

bool QuestionOrder::LoadQuestion(int number) {
  StartTries();
  const std::vector<QuestionRecord> records = ReadQuestionRecords(
      records_.Files(), records_.QuestionFilePath(), location::kQuestionsLoad);
  const QuestionRecord* record = FindQuestion(records, number);
  if (record == nullptr) return false;
  TakeQuestion(*record);
  return true;
}

void QuestionOrder::DrawNextQuestion() {
  // A drawn number with no question is skipped rather than asking the last question again
  // (which would pay for it twice). The file is read afresh for every draw.
  StartTries();
  const std::vector<QuestionRecord> records = ReadQuestionRecords(
      records_.Files(), records_.QuestionFilePath(), location::kQuestionsLoad);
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

bool QuestionOrder::DrawQuestionForToday() {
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

void QuestionOrder::BuildHint() { draw_.hint = MakeHint(draw_.answer_text); }

void QuestionOrder::RevealHint(std::string_view guess) {
  draw_.hint = UncoverHint(draw_.answer_text, guess, draw_.hint);
}

}  // namespace game
