#pragma once

#include "door/platform/clock.h"
#include "door/platform/local_console.h"
#include "door/platform/posix_signals.h"
#include "door/platform/caller_line.h"
#include "door/platform/waiter.h"

namespace door {

// The one place the door sleeps: poll() on the caller's line, the sysop's terminal and the
// signal pipe, until the deadline or the moment a half-read local key resolves. Whatever
// arrives is pumped into the line's and the console's buffers; without wake_on_input (a
// pause) the wait then goes on. It never spins: a descriptor that reports a hang-up or an
// error is left out of the rest of the wait.
class PosixWaiter : public Waiter {
 public:
  PosixWaiter(Clock& clock, CallerLine& line, LocalConsole& console)
      : clock_(clock), line_(line), console_(console) {}
  WakeReason WaitUntil(TimePoint deadline, bool wake_on_input,
                       WaitSite where = WaitSite::current()) override;
  bool SignalPending() override { return signals_.Pending(); }

  // Readable once an ending signal has arrived (for a send that must not wait it out).
  int SignalDescriptor() const { return signals_.Descriptor(); }
  // How many times a wait has returned from poll(), for the benchmark.
  long long WakeCount() const { return wake_count_; }

 private:
  Clock& clock_;
  CallerLine& line_;
  LocalConsole& console_;
  PosixSignals signals_;
  long long wake_count_ = 0;
};

}  // namespace door
