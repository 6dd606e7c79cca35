#pragma once

namespace door {

// The process's own signal dispositions, as far as the kit itself changes them. (The signals
// that end a call are the waiter's: see posix_signals.h.)
class ProcessSignals {
 public:
  virtual ~ProcessSignals() = default;
  // A file that grows past the size limit must fail its write (Disk Full) instead of killing
  // the process.
  virtual void IgnoreFileSizeSignal() = 0;
};

}  // namespace door
