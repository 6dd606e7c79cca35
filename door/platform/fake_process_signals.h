#pragma once

#include "door/platform/process_signals.h"

namespace door {

// The process's signals for tests: leaves them alone and remembers what the kit asked for.
class FakeProcessSignals : public ProcessSignals {
 public:
  void IgnoreFileSizeSignal() override { file_size_signal_ignored = true; }
  bool file_size_signal_ignored = false;
};

}  // namespace door
