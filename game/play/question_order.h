#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "door/face.h"
#include "game/play/caller_record.h"
#include "game/records/question_file.h"
#include "game/records/run_records.h"

namespace game {

inline constexpr int kQuestionsInOrder = 500;

// The question order of this run and the question drawn from it: filled and shuffled at
// the run's start, drawn from by the question loop.
struct QuestionDraw {
  static constexpr int kQuestionsPerDay = 10;
  int question_count = 0;      // questions drawn in this run's play
  std::array<int, kQuestionsInOrder + 1> question_order{};  // index 1-500
  int order_position = 0;

  // The question being asked, unscrambled, 58 characters each with their trailing blanks.
  std::string question_text;
  std::string answer_text;
  std::string hint;
};

// The run's question order: owns the draw, shuffles the order, reads the question file for
// each question drawn and keeps its hint. Made with the kit (the pending error of a bank that
// ran out), the run's records and the caller's day (each question starts her tries afresh).
class QuestionOrder {
 public:
  QuestionOrder(door::Face& door, const RunRecords& records, PlayerDay& day)
      : door_(door), records_(records), day_(day) {}

  QuestionDraw& Draw() { return draw_; }
  const QuestionDraw& Draw() const { return draw_; }

  // The order 1-500, shuffled from the seed, drawn from its start.
  void Shuffle(uint32_t seed);
  // Loads the wanted question; false (only the try and the awards set) when the file has none.
  bool LoadQuestion(int number);
  // Draws the day's next question: false, with a pending error for the sysop, when the bank
  // has no question left to give.
  bool DrawQuestionForToday();

  // The hint of the question drawn, and the letters a guess uncovers in it (game/play/hint.h).
  void BuildHint();
  void RevealHint(std::string_view guess);

 private:
  int NextQuestionNumber();
  // Draws numbers from the order until one has a question; a used-up order or a file with no
  // question at all is a failure.
  void DrawNextQuestion();
  // Makes a record the question being asked.
  void TakeQuestion(const QuestionRecord& record);
  // A question's first try and its full award.
  void StartTries();

  door::Face& door_;
  const RunRecords& records_;
  PlayerDay& day_;
  QuestionDraw draw_;
  std::mt19937 random_;
};

}  // namespace game
