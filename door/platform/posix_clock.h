#pragma once

#include "door/platform/clock.h"

namespace door {

// The machine's clocks: local time from the system, monotonic time from steady_clock.
class PosixClock : public Clock {
 public:
  WallTime Now() override;
  TimePoint Monotonic() override { return std::chrono::steady_clock::now(); }
};

}  // namespace door
