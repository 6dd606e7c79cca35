#pragma once

#include <chrono>
#include <cstdint>

#include "door/wall_time.h"

namespace door {

// A monotonic instant: never jumps when the wall clock is set, and keeps counting across midnight.
using TimePoint = std::chrono::steady_clock::time_point;
using Duration = std::chrono::steady_clock::duration;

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
