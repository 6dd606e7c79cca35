#include <optional>
#include <string>
#include <string_view>

#include "game/game.h"
#include "game/rules/dates.h"

// The run's dates: today from the kit's wall clock, and a stored date's day number, which
// stops the run when the date is one the count cannot hold.
namespace game {

std::string Game::TodayText() const { return DateText(door_.WallClock()); }

int32_t Game::Date2Julian(std::string_view date) const {
  std::optional<int32_t> day = DayNumberOf(date);
  if (!day) {
    // A stored year this early is garbage: stop before anything else is written.
    door_.LocalWrite(door_.LocalCursorRow(), 1, "Date2Julian: Year is less than 1583", 0x07);
    door_.StopRun();
  }
  return *day;
}

}  // namespace game
