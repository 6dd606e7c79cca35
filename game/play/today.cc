#include "game/play/today.h"

#include <optional>

#include "game/rules/dates.h"
#include "game/rules/rules.h"

namespace game {

std::string RunDates::TodayText() const { return DateText(door_.WallClock()); }

int32_t RunDates::Date2Julian(std::string_view date) const {
  std::optional<int32_t> day = DayNumberOf(date);
  if (!day) {
    // A stored year this early is garbage: stop before anything else is written.
    door_.LocalWrite(door_.LocalCursorRow(), 1, "Date2Julian: Year is less than 1583", 0x07);
    door_.StopRun();
  }
  return *day;
}

int64_t RunDates::DaysOfReign(std::string_view crowned_on) const {
  const int32_t today = Date2Julian(TodayText());
  return ReignDays(Date2Julian(crowned_on), today);
}

}  // namespace game
