#include "game/screens/board_layout.h"
#include "game/game.h"
#include "game/rules/rules.h"
#include "game/text.h"

namespace game {

using namespace board;

namespace {
const std::string kEmptyLine(kLineWidth, ' ');
}  // namespace

void Game::ShowStatus() {
  WriteGold();
  if (draw_.QuestionCount == 1) Write(day_.Level, 4, 7, kLevelRow, kLevelColumn);
  Write(" " + DecimalText(draw_.QuestionCount), 4, 7, kQuestionNumberRow, kQuestionNumberColumn);
  Write(" " + DecimalText(day_.Try), 4, 7, kTryRow, kTryColumn);
  WriteExperience();
  Write(draw_.Hint, 0, 7, kHintRow, kHintColumn);
  Write("Answer this correctly and you are awarded ", 14, 0, 18, kWizardColumn);
  Write(DecimalText(day_.AwardGold) + " gold pieces and " +
            DecimalText(day_.AwardExperience) + " experience points. ",
        14, 0, 19, kWizardColumn);
}

void Game::AskQuestions() {
  Write(std::string(TrimBlanks(day_.PlayerName)), 4, 7, kPlayerRow, kPlayerColumn);
  for (;;) {
    // Keys typed during the pauses before it (after "Correct!", the turns up) were not meant
    // for a question the caller has not seen yet.
    door_.FlushInput(door::InputSource::kBoth);
    Write(draw_.QuestionText, 0, 7, kQuestionRow, kQuestionColumn);
    bool next_question = false;
    while (!next_question) {
      ShowStatus();
      std::string typed;
      do {
        const door::InputRequest answer{
            .max_length = static_cast<int>(draw_.Hint.size()),
            .style = {.foreground = 0, .background = 7},
            .prompt_style = {.foreground = 13},
            .place = {.row = kAnswerRow, .column = kAnswerColumn}};
        typed = door_.Input(answer).text;
      } while (typed.empty());

      if (AnswerIsQuit(typed)) {
        SavePlayer();
        CreditQueen();
        QuitDoor();
      }
      const AnswerVerdict verdict = CheckAnswer(typed);
      // A caller who no longer out-golds the Queen once the test is made again under the
      // lock plays on.
      if (verdict == AnswerVerdict::kCrowned && CrownNewQueen()) return;
      Write(kEmptyLine, 4, 7, kAnswerRow, kAnswerColumn);
      next_question = verdict != AnswerVerdict::kTryAgain;
    }
    // The day ends with its tenth question; no further question is drawn for it.
    if (draw_.QuestionCount >= QuestionDraw::QuestionsPerDay) {
      draw_.QuestionCount = QuestionDraw::QuestionsPerDay + 1;
      EndOfDay();
      return;
    }
    if (!DrawQuestionForToday()) {
      EndOfDay(/*questions_ran_out=*/true);
      return;
    }
    BuildHint();
    Write(kEmptyLine, 0, 7, kHintRow, kHintColumn);
    Write(kEmptyLine, 4, 7, kAnswerRow, kAnswerColumn);
  }
}

AnswerVerdict Game::CheckAnswer(std::string_view typed) {
  if (AnswerIsRight(typed, draw_.AnswerText)) {
    const RightAnswer earned = GiveAward();
    Write(draw_.AnswerText, 0, 7, kHintRow, kHintColumn);
    Write(std::string(44, ' '), 14, 0, 19, kWizardColumn);
    Write("Correct!" + std::string(36, ' '), 14, 0, 18, kWizardColumn);
    door_.Pause(door::PauseUnits{2});
    Write(std::string(8, ' '), 0, 0, 18, kWizardColumn);
    return ShowAward(earned) ? AnswerVerdict::kCrowned : AnswerVerdict::kRight;
  }
  const Miss miss = AfterMiss(day_.Try);
  day_.Try = miss.next_try;
  if (miss.offer) {
    day_.AwardGold = miss.offer->gold;
    day_.AwardExperience = miss.offer->experience;
    RevealHint(typed);
    return AnswerVerdict::kTryAgain;
  }
  if (!miss.turns_up) return AnswerVerdict::kTryAgain;
  Write(std::string(44, ' '), 14, 0, 19, kWizardColumn);
  RevealHint(typed);
  if (draw_.QuestionCount != QuestionDraw::QuestionsPerDay) {
    Write(kEmptyLine, 0, 7, kHintRow, kHintColumn);
    Write(draw_.Hint, 0, 7, kHintRow, kHintColumn);
    Write("Your turns are up.  Here is the next question.", 14, 0, 18, kWizardColumn);
    door_.Pause(door::PauseUnits{3});
    Write(std::string(46, ' '), 0, 0, 18, kWizardColumn);
  } else {
    Write(std::string(42, ' '), 14, 0, 18, kWizardColumn);
    Write(draw_.Hint, 0, 7, kHintRow, kHintColumn);
  }
  // The shares of a reigning Queen, credited to her when the day ends or the caller quits.
  reign_.QueenGoldShare += kQueenSharePerMiss.gold;
  reign_.QueenExperienceShare += kQueenSharePerMiss.experience;
  return AnswerVerdict::kTurnsUp;
}

}  // namespace game
