#pragma once

#include "door/platform/clock.h"
#include "door/platform/local_console.h"
#include "door/platform/serial_driver.h"
#include "door/platform/waiter.h"

namespace door {

// Stub: the blocking wait over the caller's line, the sysop's keyboard and signals is being built.
class PosixWaiter : public Waiter {
 public:
  PosixWaiter(Clock& clock, SerialDriver& line, LocalConsole& console)
      : clock_(clock), line_(line), console_(console) {}
  WakeReason WaitUntil(TimePoint, bool) override { return WakeReason::kDeadline; }
  bool SignalPending() override { return false; }

 private:
  Clock& clock_;
  SerialDriver& line_;
  LocalConsole& console_;
};

}  // namespace door
