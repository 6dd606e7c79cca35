/*
 * Turns a blocking wait into a loop over simulated time. Each pass pumps line and console, looks
 * for a reason to wake, then either plays one scripted step or moves the clock to the next line
 * event or the deadline. Steps are played in the order queued, and only by waits that accept
 * input.
 */
#include "door/platform/fake_waiter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

WakeReason FakeWaiter::Stalled(bool wake_on_input, const WaitSite& where) {
  const auto at = std::chrono::duration_cast<std::chrono::milliseconds>(
      clock_.Monotonic().time_since_epoch());
  const std::string stalled =
      "wait " + std::to_string(wait_count_) + (wake_on_input ? ", for input," : ", a pause,") +
      " from " + where.file_name() + ":" + std::to_string(where.line()) + " in " +
      where.function_name() + ", at " + std::to_string(at.count()) +
      " ms on the fake clock, has no deadline and nothing scripted or due on the line: it "
      "would never end";
  if (on_stall) {
    on_stall(stalled);
    return WakeReason::kCarrierLost;
  }
  std::fprintf(stderr, "FakeWaiter: %s\n", stalled.c_str());
  std::fflush(stderr);
  std::abort();
}

WakeReason FakeWaiter::WaitUntil(TimePoint deadline, bool wake_on_input,
                                 WaitSite where) {
  ++wait_count_;
  for (;;) {
    if (signal_pending_) return WakeReason::kSignal;
    line_.Pump();
    console_.Pump();
    if (line_.CarrierGone()) return WakeReason::kCarrierLost;
    // TakeResize is called first, so a pause also uses up a pending resize, without waking for it.
    if (console_.TakeResize() && wake_on_input) return WakeReason::kInput;
    // A key waits only on an attached console: a detached one is never read.
    if (wake_on_input &&
        (line_.HasBufferedInput() || (console_.HasPendingKey() && console_.Attached()))) {
      return WakeReason::kInput;
    }
    if (wake_on_input && !script_.empty()) {
      Step step = std::move(script_.front());
      script_.pop_front();
      // The script comes before the deadline check: with 100 ms left and a typing_time of 200 ms,
      // typed bytes still arrive and the wait returns kInput.
      clock_.Advance(typing_time);
      switch (step.kind) {
        case Step::Kind::kCaller: line_.Receive(step.bytes); break;
        case Step::Kind::kSysop: console_.Press(step.bytes); break;
        case Step::Kind::kAction: step.action(); break;
      }
      continue;
    }
    const TimePoint next = std::min(deadline, line_.NextEventTime());
    if (clock_.Monotonic() >= deadline) return WakeReason::kDeadline;
    if (next == TimePoint::max()) return Stalled(wake_on_input, where);  // nothing can happen
    // With a deadline at 500 ms and bytes due at 300, the clock stops at 300 and the next pass
    // takes them in; a pause then goes on to 500.
    clock_.AdvanceTo(next);
    if (next >= deadline) {
      // A hang-up due exactly at the deadline wins over kDeadline; bytes due then are only
      // buffered for the next wait.
      line_.Pump();
      if (line_.CarrierGone()) return WakeReason::kCarrierLost;
      return WakeReason::kDeadline;
    }
  }
}

}  // namespace door
