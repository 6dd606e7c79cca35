#include "game/play/day_of_play.h"

#include "game/screens/board_layout.h"
#include "game/screens/notice.h"
#include "game/rules/rules.h"
#include "game/text.h"

namespace game {

void DayOfPlay::WriteGold() {
  const PlayerDay& day = caller_.Day();
  Write(" " + DecimalText(day.gold), 4, 7, board::kGoldRow, board::kGoldColumn);
}

void DayOfPlay::WriteExperience() {
  const PlayerDay& day = caller_.Day();
  Write(" " + DecimalText(day.experience), 4, 7, board::kExperienceRow,
        board::kExperienceColumn);
}

DayOfPlay::RightAnswer DayOfPlay::GiveAward() {
  PlayerDay& day = caller_.Day();
  ++day.correct_count;
  const RightAnswerPay pay =
      PayRightAnswer(Points{day.gold, day.experience}, day.try_number, day.correct_count);
  day.gold = pay.points.gold;
  day.experience = pay.points.experience;
  RightAnswer earned{.all_ten = pay.all_ten};
  const LevelVerdict verdict = LevelAfterAnswer(day.gold, day.level);
  if (verdict.step == LevelStep::kMovesUp) {
    earned.moved_up = true;
    day.level = std::string(verdict.level);
  } else if (verdict.step == LevelStep::kPrincess) {
    // A crowned caller keeps the level she held; the crown itself is written by the
    // coronation, under the records lock.
    earned.crowned = WinsCrown(day.gold, crown_.ReigningQueenGold());
    if (!earned.crowned) day.level = "Princess";
  }
  // On file before anything tells her she won it: a hang-up during "Correct!" or a notice
  // keeps the award, the bonus and the level, and enrols a new player.
  caller_.SavePlayer();
  return earned;
}

bool DayOfPlay::ShowAward(const RightAnswer& earned) {
  const PlayerDay& day = caller_.Day();
  if (earned.all_ten) {
    ShowForAWhile(
        door_,
        {{"You have correctly answered all ten questions.", 14, 0, 18, board::kWizardColumn},
         {"You are awarded a bonus of 500 gold pieces and", 14, 0, 20, board::kWizardColumn},
         {"100 experience points.", 14, 0, 21, board::kWizardColumn}},
        3);
    WriteGold();
    WriteExperience();
  }
  if (earned.moved_up) {
    Write("Congratulations!  You moved up in level.", 14, 0, 18, board::kWizardColumn);
    door_.Pause(door::PauseUnits{2});
    Write(std::string(10, ' '), 4, 7, board::kLevelRow, board::kLevelColumn);
    Write(day.level, 4, 7, board::kLevelRow, board::kLevelColumn);
  }
  return earned.crowned && crown_.CheckCrown();
}

void DayOfPlay::EndOfDay(bool questions_ran_out) {
  PlayerDay& day = caller_.Day();
  if (const std::optional<Points> bonus =
          DayEndBonus(Points{day.gold, day.experience}, day.correct_count)) {
    ShowForAWhile(
        door_,
        {{"You have correctly answered more than 5 questions.", 14, 0, 18, board::kWizardColumn},
         {"You are awarded a bonus of 250 gold pieces and", 14, 0, 20, board::kWizardColumn},
         {"50 experience points.", 14, 0, 21, board::kWizardColumn}},
        4);
    day.gold = bonus->gold;
    day.experience = bonus->experience;
    WriteGold();
    WriteExperience();
  }
  Write(questions_ran_out ? "I have no more questions for you today.         "
                          : "I have asked you your ten questions for today.  ",
        14, 0, 18, board::kWizardColumn);
  Write("We can continue your journey tomorrow.      ", 14, 0, 19, board::kWizardColumn);
  WriteGold();
  WriteExperience();
  // On file before the pause: a hang-up or a killed door during it keeps the day's bonus the
  // board already shows, and the Queen's shares.
  caller_.SavePlayer();
  crown_.CreditQueen();
  door_.Pause(door::PauseUnits{4});
}

}  // namespace game
