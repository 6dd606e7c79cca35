#pragma once

#include "door/platform/terminal_checks.h"

namespace door {

// The checks over stat(2), fstat(2) and the controlling terminal's session.
class PosixTerminalChecks : public TerminalChecks {
 public:
  std::string Examine(const std::string& path) override;
  bool SameTerminal(const std::string& path, int descriptor) override;
};

}  // namespace door
