/*
 * Turns a clock reading into date text, and date text into a day number, so that two dates can be
 * subtracted as whole days.
 */
#include "game/rules/dates.h"

#include <cstdio>

#include "game/text.h"

namespace game {

std::string DateText(const door::WallTime& now) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.month % 100, now.day % 100,
                now.year % 10000);
  return text;
}

namespace {

// The value the characters of a date part spell, as a 16-bit whole number.
int32_t PartValue(std::string_view date, size_t from, size_t length) {
  if (from >= date.size()) return 0;
  return static_cast<int16_t>(NumberValue(date.substr(from, length)) & 0xFFFF);
}

}  // namespace

std::optional<int32_t> DayNumberOf(std::string_view date) {
  int32_t m = PartValue(date, 0, 2);
  int32_t d = PartValue(date, 3, 2);
  int32_t y = PartValue(date, 6, std::string_view::npos);
  if (y >= 91 && y <= 99) {
    y += 1900;
  } else if (y >= 0 && y <= 90) {
    y += 2000;
  }
  if (y < 1583) return std::nullopt;
  // Counting the year from March puts the leap day last: January 2000 becomes month 10 of 1999.
  if (m > 2) {
    m -= 3;
  } else {
    m += 9;
    y -= 1;
  }
  const int32_t h = y / 100;
  const int32_t r = y % 100;
  // For 01-01-2000 the terms are 693960 + 36159 + 306 + 1 + 1721119 = 2451545.
  return (146097 * h) / 4 + (1461 * r) / 4 + (153 * m + 2) / 5 + d + 1721119;
}

}  // namespace game
