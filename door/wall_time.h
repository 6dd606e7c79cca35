#pragma once

#include <cstdint>

namespace door {

// The local date and time of day, to the second, as the sysop's machine shows it.
struct WallTime {
  int year = 1980;  // four digits
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;     // 0-23
  int minute = 0;   // 0-59
  int second = 0;   // 0-59

  int MinuteOfDay() const { return hour * 60 + minute; }
  int32_t SecondOfDay() const { return hour * 3600 + minute * 60 + second; }
};

}  // namespace door
