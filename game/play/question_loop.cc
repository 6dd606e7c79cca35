/*
 * Runs the question-and-answer part of a day. AskQuestions expects a question to be drawn and its
 * hint built beforehand; it then loops, redrawing the status, reading an answer and passing it to
 * CheckAnswer, whose verdict decides whether the same question stays, the next is drawn or the day
 * ends. The caller's day and the current draw are held by reference, so what the award and order
 * code changes in them shows at the next ShowStatus.
 */
#include "game/play/day_of_play.h"

#include "game/screens/board_layout.h"
#include "game/screens/line_write.h"
#include "game/rules/rules.h"
#include "game/text.h"

namespace game {

using namespace board;

namespace {
const std::string kEmptyLine(kLineWidth, ' ');
}  // namespace

void DayOfPlay::ShowStatus() {
  const PlayerDay& day = caller_.Day();
  const QuestionDraw& draw = order_.Draw();
  WriteGold();
  // Written with question one only; a later move up is drawn by ShowAward.
  if (draw.question_count == 1) Write(day.level, 4, 7, kLevelRow, kLevelColumn);
  Write(" " + DecimalText(draw.question_count), 4, 7, kQuestionNumberRow, kQuestionNumberColumn);
  Write(" " + DecimalText(day.try_number), 4, 7, kTryRow, kTryColumn);
  WriteExperience();
  Write(draw.hint, 0, 7, kHintRow, kHintColumn);
  Write("Answer this correctly and you are awarded ", 14, 0, 18, kWizardColumn);
  Write(DecimalText(day.award_gold) + " gold pieces and " +
            DecimalText(day.award_experience) + " experience points. ",
        14, 0, 19, kWizardColumn);
}

DayOfPlay::DayEnd DayOfPlay::AskQuestions() {
  PlayerDay& day = caller_.Day();
  QuestionDraw& draw = order_.Draw();
  Write(std::string(TrimBlanks(day.player_name)), 4, 7, kPlayerRow, kPlayerColumn);
  for (;;) {
    // Keys typed during the pauses before it (after "Correct!", the turns up) were not meant
    // for a question the caller has not seen yet.
    door_.FlushInput(door::InputSource::kBoth);
    Write(draw.question_text, 0, 7, kQuestionRow, kQuestionColumn);
    bool next_question = false;
    while (!next_question) {
      ShowStatus();
      std::string typed;
      // An empty entry is simply asked again and costs no try, since CheckAnswer never sees it.
      do {
        const door::InputRequest answer{
            .max_length = static_cast<int>(draw.hint.size()),
            .style = {.foreground = 0, .background = 7},
            .prompt_style = {.foreground = 13},
            .place = {.row = kAnswerRow, .column = kAnswerColumn}};
        typed = door_.Input(answer).text;
      } while (typed.empty());

      // Quitting bypasses EndOfDay, so no day-end bonus is paid; the save and the Queen's credit
      // are therefore done here.
      if (AnswerIsQuit(typed)) {
        caller_.SavePlayer();
        crown_.CreditQueen();
        return DayEnd::kQuit;
      }
      const AnswerVerdict verdict = CheckAnswer(typed);
      // A caller who no longer out-golds the Queen once the test is made again under the
      // lock plays on.
      if (verdict == AnswerVerdict::kCrowned && crown_.CrownNewQueen()) return DayEnd::kPlayed;
      Write(kEmptyLine, 4, 7, kAnswerRow, kAnswerColumn);
      // A crown that CrownNewQueen did not confirm still counts as a right answer, so it moves on
      // just as kRight does.
      next_question = verdict != AnswerVerdict::kTryAgain;
    }
    // The day ends with its tenth question; no further question is drawn for it.
    if (draw.question_count >= QuestionDraw::kQuestionsPerDay) {
      draw.question_count = QuestionDraw::kQuestionsPerDay + 1;
      EndOfDay();
      return DayEnd::kPlayed;
    }
    if (!order_.DrawQuestionForToday()) {
      EndOfDay(/*questions_ran_out=*/true);
      return DayEnd::kPlayed;
    }
    // The draw replaces question and answer but leaves the old hint, which must be rebuilt before
    // ShowStatus writes it and its size limits the next answer.
    order_.BuildHint();
    Write(kEmptyLine, 0, 7, kHintRow, kHintColumn);
    Write(kEmptyLine, 4, 7, kAnswerRow, kAnswerColumn);
  }
}

AnswerVerdict DayOfPlay::CheckAnswer(std::string_view typed) {
  PlayerDay& day = caller_.Day();
  QuestionDraw& draw = order_.Draw();
  if (AnswerIsRight(typed, draw.answer_text)) {
    const RightAnswer earned = GiveAward();
    Write(draw.answer_text, 0, 7, kHintRow, kHintColumn);
    Write(std::string(44, ' '), 14, 0, 19, kWizardColumn);
    // Eight characters plus 36 blanks fill 44 columns, enough to cover the 42-character offer
    // ShowStatus wrote on this row.
    Write("Correct!" + std::string(36, ' '), 14, 0, 18, kWizardColumn);
    door_.Pause(door::PauseUnits{2});
    Write(std::string(8, ' '), 0, 0, 18, kWizardColumn);
    return ShowAward(earned) ? AnswerVerdict::kCrowned : AnswerVerdict::kRight;
  }
  // An offer carries the pay for the next try, which ShowStatus then displays. Without one, the
  // miss either uses up the turns or leaves the question open with its hint and award unchanged.
  const Miss miss = AfterMiss(day.try_number);
  day.try_number = miss.next_try;
  if (miss.offer) {
    day.award_gold = miss.offer->gold;
    day.award_experience = miss.offer->experience;
    order_.RevealHint(typed);
    return AnswerVerdict::kTryAgain;
  }
  if (!miss.turns_up) return AnswerVerdict::kTryAgain;
  Write(std::string(44, ' '), 14, 0, 19, kWizardColumn);
  order_.RevealHint(typed);
  // Questions one to nine have a successor to announce; after the tenth the uncovered hint stays
  // up and EndOfDay writes the closing lines.
  if (draw.question_count != QuestionDraw::kQuestionsPerDay) {
    Write(kEmptyLine, 0, 7, kHintRow, kHintColumn);
    Write(draw.hint, 0, 7, kHintRow, kHintColumn);
    Write("Your turns are up.  Here is the next question.", 14, 0, 18, kWizardColumn);
    door_.Pause(door::PauseUnits{3});
    Write(std::string(46, ' '), 0, 0, 18, kWizardColumn);
  } else {
    Write(std::string(42, ' '), 14, 0, 18, kWizardColumn);
    Write(draw.hint, 0, 7, kHintRow, kHintColumn);
  }
  // The shares of a reigning Queen, credited to her when the day ends or the caller quits.
  crown_.AddMissedShare();
  return AnswerVerdict::kTurnsUp;
}

void DayOfPlay::Write(std::string_view text, int foreground, int background, int row,
                      int column) {
  WriteLine(door_, text, foreground, background, row, column);
}

}  // namespace game
