#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "door/wall_time.h"

// Dates are texts MM-DD-YYYY, as the system date is given.
namespace game {

// The date text of a wall-clock reading.
std::string DateText(const door::WallTime& now);

// The Julian Day Number of a date text (01-01-2000 is 2451545). Month, day and year are the
// values their characters spell (0 when they spell none); a two-digit year 91-99 is 1991-1999
// and 0-90 is 2000-2090. nullopt when the year is below 1583, where the count does not hold.
std::optional<int32_t> DayNumberOf(std::string_view date);

}  // namespace game
