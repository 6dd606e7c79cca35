#pragma once

#include "door/platform/process_signals.h"

namespace door {

// SIGXFSZ ignored for the rest of the process, so a write past RLIMIT_FSIZE fails with EFBIG.
class PosixProcessSignals : public ProcessSignals {
 public:
  void IgnoreFileSizeSignal() override;
};

}  // namespace door
