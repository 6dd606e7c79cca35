#pragma once

#include "door/platform/clock.h"

namespace door {

// Where a wait was asked for (the file, line and function), to name it. Made from the
// compilers' own builtins, as std::source_location is, which not every compiler the tree is
// built with has yet (the fuzz targets' clang).
class WaitSite {
 public:
  static constexpr WaitSite current(const char* file = __builtin_FILE(),
                                    int line = __builtin_LINE(),
                                    const char* function = __builtin_FUNCTION()) {
    return WaitSite(file, line, function);
  }
  constexpr const char* file_name() const { return file_; }
  constexpr int line() const { return line_; }
  constexpr const char* function_name() const { return function_; }

 private:
  constexpr WaitSite(const char* file, int line, const char* function)
      : file_(file), line_(line), function_(function) {}
  const char* file_;
  int line_;
  const char* function_;
};

enum class WakeReason {
  kDeadline,     // the deadline passed
  kInput,        // a byte from the caller or a key from the sysop is waiting
  kCarrierLost,  // the caller's line lost its carrier
  kSignal,       // a signal that ends the call arrived
};

// Blocks until something happens on the caller's line or the local keyboard, or a deadline.
// This is the only place the kit sleeps: no busy polling.
class Waiter {
 public:
  virtual ~Waiter() = default;
  // With wake_on_input false (a pause), arriving input is buffered and the wait goes on until
  // the deadline, a carrier loss or a signal. `where` names the wait (the line that asked for
  // it), for a fake that must say which wait could never end.
  virtual WakeReason WaitUntil(TimePoint deadline, bool wake_on_input,
                               WaitSite where = WaitSite::current()) = 0;
  // A signal that ends the call was received and not yet handled (the kit checks between steps).
  virtual bool SignalPending() = 0;
};

}  // namespace door
