#pragma once

#include <string_view>

#include "door/face.h"
#include "game/play/caller_record.h"
#include "game/play/crown.h"
#include "game/play/question_order.h"

namespace game {

// What a typed answer came to: another try at the same question, the turns used up, a right
// answer, or a right answer whose gold wins the crown (the coronation still to be made).
enum class AnswerVerdict { kTryAgain, kTurnsUp, kRight, kCrowned };

// The day's questions and their awards: the question loop on the game board, each answer
// judged and paid (saved before the caller is told), the day's end. Made with the kit, the
// caller's record, the crown and the question order.
class DayOfPlay {
 public:
  DayOfPlay(door::Face& door, CallerRecord& caller, Crown& crown, QuestionOrder& order)
      : door_(door), caller_(caller), crown_(crown), order_(order) {}

  // How the day's questions ended: played out (or crowned), or the caller typed QUIT (her
  // record and the Queen's shares already saved; the call is to end).
  enum class DayEnd { kPlayed, kQuit };
  // The questions from the first one drawn until the day ends.
  DayEnd AskQuestions();

 private:
  // What a right answer earned, decided and saved before the caller is told of it.
  struct RightAnswer {
    bool all_ten = false;   // the day's tenth right answer, with its bonus
    bool moved_up = false;  // a new level (already in the state and on file)
    bool crowned = false;   // her gold wins the crown (the coronation still to be made)
  };

  void ShowStatus();
  // Judges what the caller typed, shows it and pays for it.
  AnswerVerdict CheckAnswer(std::string_view typed);
  // The award, the bonus and the level the gold buys, put in the state and on file.
  RightAnswer GiveAward();
  // The notices of what was earned after "Correct!"; true when the gold wins the crown.
  bool ShowAward(const RightAnswer& earned);
  // The end of the day's play; `questions_ran_out` when the bank ran out before its tenth
  // question (said so instead of the ten questions).
  void EndOfDay(bool questions_ran_out = false);
  void WriteGold();
  void WriteExperience();
  void Write(std::string_view text, int foreground, int background, int row, int column);

  door::Face& door_;
  CallerRecord& caller_;
  Crown& crown_;
  QuestionOrder& order_;
};

}  // namespace game
