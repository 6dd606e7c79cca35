// The call's time: minutes spent in the door from the monotonic clock (so neither midnight nor
// a clock set back changes them), minutes online and the minutes the caller has left; the
// limits' checks, and the kit's pauses.

#include "door/call_time.h"

#include <algorithm>
#include <chrono>

namespace door {
namespace {

// Which 30-second mark of the wall clock a time falls in; any change means a mark has passed.
int64_t ThirtySecondMark(const WallTime& wall) {
  const int64_t day = (static_cast<int64_t>(wall.year) * 13 + wall.month) * 32 + wall.day;
  return day * (86400 / 30) + wall.SecondOfDay() / 30;
}

}  // namespace

bool CallTime::InRefreshWindow(int64_t idle) {
  return (idle >= 50 && idle <= 55) || (idle >= 110 && idle <= 115);
}

void CallTime::StartTimeAccounting() {
  start_time_ = platform_.clock.Monotonic();
  record_.SetStartMinute(platform_.clock.Now().MinuteOfDay());
}

bool CallTime::TimeFieldsDue() {
  return ThirtySecondMark(platform_.clock.Now()) != time_fields_mark_;
}

// The wall clock gives whole seconds, so the instant may fall up to a second after the mark,
// never before it.
TimePoint CallTime::NextThirtySecondMark() {
  const int32_t second = platform_.clock.Now().SecondOfDay();
  return platform_.clock.Monotonic() + std::chrono::seconds(30 - second % 30);
}

void CallTime::UpdateTimeFields() {
  const WallTime wall = platform_.clock.Now();
  time_fields_mark_ = ThirtySecondMark(wall);

  int64_t used = 0;
  if (start_time_ != TimePoint{}) {
    used =
        std::chrono::duration_cast<std::chrono::minutes>(platform_.clock.Monotonic() - start_time_)
            .count();
  }
  int32_t online = wall.MinuteOfDay() - call_.LogonMinute;
  if (online < 0) online += 1440;
  record_.SetTimeUsed(static_cast<int32_t>(std::min<int64_t>(used, INT32_MAX)), online);

  if (call_.SecondsAllowed > 0) {
    const int64_t seconds_left = std::clamp<int64_t>(SecondsLeftNow(), 0, INT32_MAX);
    record_.SetTimeLeftInSeconds(static_cast<int32_t>(seconds_left));
    return;
  }
  const int64_t left =
      static_cast<int64_t>(call_.MinutesAllowed) - call_.TimeAdjust - call_.MinutesUsed;
  record_.SetTimeLeft(left < 1 ? 0 : static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX)));
}

// The sysop's adjustments and the chat's time given back are whole minutes, on the seconds too.
int64_t CallTime::SecondsLeftNow() {
  int64_t elapsed = 0;
  if (start_time_ != TimePoint{}) {
    elapsed =
        std::chrono::floor<std::chrono::seconds>(platform_.clock.Monotonic() - start_time_).count();
  }
  return static_cast<int64_t>(call_.SecondsAllowed) - int64_t{call_.TimeAdjust} * 60 - elapsed;
}

TimePoint CallTime::TimeRunsOut() {
  if (call_.SecondsAllowed <= 0 || start_time_ == TimePoint{}) return TimePoint::max();
  const int64_t total = static_cast<int64_t>(call_.SecondsAllowed) - int64_t{call_.TimeAdjust} * 60;
  // Far beyond any call (an "unlimited" allowance): no deadline at all. Already gone: now.
  if (total > int64_t{10} * 365 * 86400) return TimePoint::max();
  if (total <= 0) return start_time_;
  return start_time_ + std::chrono::seconds(total);
}

// Where the drop file gave seconds, the call ends when they are gone and not before; the
// minutes alone end it with less than 2 of them left, as they are whole minutes of the clock.
bool CallTime::TimeExpired() {
  if (call_.SecondsAllowed > 0) return SecondsLeftNow() <= 0;
  return call_.MinutesLeft < 2;
}

// Wakes at once when the carrier goes or a signal arrives, so a hang-up never waits out a
// pause; the next step delivers the event. Input that arrives meanwhile is kept.
void CallTime::Pause(PauseUnits length) {
  if (length <= PauseUnits::zero()) return;
  const TimePoint deadline = platform_.clock.Monotonic() + length;
  events_.send_output();
  while (platform_.clock.Monotonic() < deadline) {
    const WakeReason reason = platform_.waiter.WaitUntil(deadline, false);
    if (reason == WakeReason::kCarrierLost || reason == WakeReason::kSignal) return;
  }
}

void CallTime::PauseForLocalKey(Duration length) {
  const TimePoint deadline = platform_.clock.Monotonic() + length;
  events_.send_output();
  bool wake_on_input = true;
  for (;;) {
    if (platform_.console.ReadKey()) return;
    if (platform_.clock.Monotonic() >= deadline) return;
    const WakeReason reason = platform_.waiter.WaitUntil(deadline, wake_on_input);
    if (reason == WakeReason::kCarrierLost || reason == WakeReason::kSignal) return;
    if (reason == WakeReason::kDeadline) continue;  // the loop checks the clock itself
    if (platform_.console.ReadKey()) return;
    // The caller typed, not the sysop: the caller's bytes stay buffered, so waking on input
    // again would return at once. The rest of the wait is a plain pause.
    wake_on_input = false;
  }
}

}  // namespace door
