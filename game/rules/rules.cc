/*
 * Decides pay, levels and the crown from the values passed in, keeping no state between calls.
 * Point sums go through the clamping AddPoints, and level choices walk kLevelBands from its lowest
 * band, so the table must stay in ascending order. The caller counts the tries and right answers
 * and keeps the results.
 */
#include "game/rules/rules.h"

#include <algorithm>

#include "game/rules/stored_limits.h"
#include "game/text.h"

namespace game {

int64_t AddPoints(int64_t points, int64_t more) {
  return std::clamp<int64_t>(points + more, 0, kMostPoints);
}

Points AddPoints(Points points, Points more) {
  return {AddPoints(points.gold, more.gold), AddPoints(points.experience, more.experience)};
}

bool AnswerIsRight(std::string_view typed, std::string_view answer) {
  return SameText(typed, answer);
}

bool AnswerIsQuit(std::string_view typed) { return UpperCase(TrimBlanks(typed)) == "QUIT"; }

Award AwardForTry(int try_number) {
  if (try_number <= 1) return {1000, 300};
  if (try_number == 2) return {750, 200};
  return {500, 100};
}

Miss AfterMiss(int try_number) {
  const int next = try_number + 1;
  // Only tries 2 and 3 bring a new offer; a miss on try 3 makes next 4, which wraps to try 1.
  if (next == 2 || next == 3) return {next, false, AwardForTry(next)};
  if (next == 4) return {1, true, std::nullopt};
  return {next, false, std::nullopt};
}

RightAnswerPay PayRightAnswer(Points before, int try_number, int right_answers_today) {
  const Award award = AwardForTry(try_number);
  // Exactly ten, so an eleventh right answer earns no second bonus.
  RightAnswerPay pay{AddPoints(before, Points{award.gold, award.experience}),
                     right_answers_today == 10};
  if (pay.all_ten) pay.points = AddPoints(pay.points, Points{500, 100});
  return pay;
}

std::string_view LevelForGold(int64_t gold) {
  for (const LevelBand& band : kLevelBands) {
    if (gold <= band.most_gold) return band.level;
  }
  return kTopLevel;
}

LevelVerdict LevelAfterAnswer(int64_t gold, std::string_view level_held) {
  const std::string_view level = LevelForGold(gold);
  // Returned before the comparison, so a player who already holds Princess gets kPrincess again,
  // not kStays.
  if (level == kTopLevel) return {LevelStep::kPrincess, level};
  const bool same = SameText(level.substr(0, kStoredLevelWidth),
                             level_held.substr(0, kStoredLevelWidth));
  return {same ? LevelStep::kStays : LevelStep::kMovesUp, level};
}

std::string_view DemotionLevel(int64_t experience) {
  for (const LevelBand& band : kLevelBands) {
    // The Monarch test ends the walk whatever the experience: 12000 gives Warrior, 50000 gives
    // Monarch.
    if (band.level == "Monarch" || experience <= band.most_gold) return band.level;
  }
  return "Monarch";
}

int64_t ReignDays(int32_t crowned_day, int32_t today) {
  // Widened before subtracting, so day numbers far apart cannot overflow 32 bits.
  const int64_t days = int64_t{today} - crowned_day;
  return days == 0 ? 1 : days;
}

bool WinsCrown(int64_t gold, std::optional<int64_t> queen_gold) {
  return !queen_gold || gold > *queen_gold;
}

std::optional<Points> DayEndBonus(Points before, int right_answers_today) {
  if (right_answers_today <= 5 || right_answers_today >= 10) return std::nullopt;
  return AddPoints(before, Points{250, 50});
}

}  // namespace game
