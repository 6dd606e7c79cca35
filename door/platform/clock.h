#pragma once

#include <chrono>
#include <cstdint>

namespace door {

// A monotonic instant: never jumps when the wall clock is set, and keeps counting across midnight.
using TimePoint = std::chrono::steady_clock::time_point;
using Duration = std::chrono::steady_clock::duration;

// The local date and time of day, to the second, as the sysop's machine shows it.
struct WallTime {
  int year = 1980;   // four digits
  int month = 1;     // 1-12
  int day = 1;       // 1-31
  int hour = 0;      // 0-23
  int minute = 0;    // 0-59
  int second = 0;    // 0-59

  int MinuteOfDay() const { return hour * 60 + minute; }
  int32_t SecondOfDay() const { return hour * 3600 + minute * 60 + second; }
};

// Two readings of time. Every text, date and minute of the day comes from Now(); every
// duration (idle time, time-outs, pauses, minutes spent in the door) from Monotonic().
// Waiting until a deadline is the Waiter's job, so that a wait can also wake on input.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual WallTime Now() = 0;
  virtual TimePoint Monotonic() = 0;
};

}  // namespace door
