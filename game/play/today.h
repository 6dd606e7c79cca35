#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "door/face.h"

namespace game {

// The run's dates: today from the kit's wall clock, and a stored date's day number, which
// stops the run when the date is one the count cannot hold.
class RunDates {
 public:
  explicit RunDates(door::Face& door) : door_(door) {}

  // Today's date text MM-DD-YYYY.
  std::string TodayText() const;
  // The day number of a date text; an impossible year (below 1583) shows the local message
  // and ends the program at once.
  int32_t Date2Julian(std::string_view date) const;
  // Days of a reign crowned on a date, to today (0 counts as 1).
  int64_t DaysOfReign(std::string_view crowned_on) const;

 private:
  door::Face& door_;
};

}  // namespace game
