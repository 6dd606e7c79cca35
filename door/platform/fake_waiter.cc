/*
 * Runs a wait without sleeping. Each pass of WaitUntil looks for a reason to wake, then plays one
 * scripted step if the wait is for input, and otherwise moves the clock to the next event or the
 * deadline.
 */
#include "door/platform/fake_waiter.h"

#include <algorithm>

namespace door {

void FakeWaiter::CallerTypes(std::string bytes) {
  script_.push_back({Step::Kind::kCaller, std::move(bytes), {}});
}

void FakeWaiter::SysopPresses(std::string key) {
  script_.push_back({Step::Kind::kSysop, std::move(key), {}});
}

void FakeWaiter::WhenWaiting(std::function<void()> action) {
  script_.push_back({Step::Kind::kAction, {}, std::move(action)});
}

WakeReason FakeWaiter::WaitUntil(TimePoint deadline, bool wake_on_input) {
  ++wait_count_;
  for (;;) {
    if (signal_pending_) return WakeReason::kSignal;
    line_.Pump();
    console_.Pump();
    if (line_.SerialCarrierLost()) return WakeReason::kCarrierLost;
    if (console_.TakeResize() && wake_on_input) return WakeReason::kInput;
    // A key waits only on an attached console: a detached one is never read.
    if (wake_on_input &&
        (line_.HasBufferedInput() || (console_.HasPendingKey() && console_.Attached()))) {
      return WakeReason::kInput;
    }
    // Steps come before the deadline check, so typing may overrun it: with 100 ms left and a 200
    // ms step, the caller's bytes still wake the wait as input.
    if (wake_on_input && !script_.empty()) {
      Step step = std::move(script_.front());
      script_.pop_front();
      clock_.Advance(typing_time);
      switch (step.kind) {
        case Step::Kind::kCaller: line_.Receive(step.bytes); break;
        case Step::Kind::kSysop: console_.Press(step.bytes); break;
        case Step::Kind::kAction: step.action(); break;
      }
      // Go round again, so a signal or hang-up the step caused is seen before any input.
      continue;
    }
    const TimePoint next = std::min(deadline, line_.NextEventTime());
    if (clock_.Monotonic() >= deadline) return WakeReason::kDeadline;
    if (next == TimePoint::max()) return WakeReason::kDeadline;  // nothing can ever happen
    clock_.AdvanceTo(next);
    if (next >= deadline) {
      // A hang-up due exactly at the deadline wins over it; bytes due then stay queued for a later
      // wait.
      line_.Pump();
      if (line_.SerialCarrierLost()) return WakeReason::kCarrierLost;
      return WakeReason::kDeadline;
    }
  }
}

}  // namespace door
