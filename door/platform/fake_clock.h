#pragma once

#include "door/platform/clock.h"

namespace door {

// A clock for tests: time moves only when a test or the fake waiter moves it, instantly.
// The wall clock advances with the monotonic clock from the wall time last set.
class FakeClock : public Clock {
 public:
  FakeClock();
  WallTime Now() override;
  TimePoint Monotonic() override { return now_; }

  void Advance(Duration by) { now_ += by; }
  void AdvanceTo(TimePoint when) {
    if (when > now_) now_ = when;
  }
  // Sets the wall clock (the monotonic clock is untouched, as when a sysop sets the time).
  void SetWallTime(const WallTime& wall);

 private:
  TimePoint now_;
  TimePoint wall_base_monotonic_;
  long long wall_base_seconds_;  // seconds since 1970-01-01 of the wall time last set
};

}  // namespace door
