#pragma once

#include "door/platform/clock.h"
#include "door/platform/local_minute.h"

namespace door {

// The machine's clocks: local time from the system, monotonic time from steady_clock.
class PosixClock : public Clock {
 public:
  WallTime Now() override;
  TimePoint Monotonic() override { return std::chrono::steady_clock::now(); }

 private:
  LocalMinute local_;
};

}  // namespace door
