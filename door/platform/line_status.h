#pragma once

#include <cstdint>
#include <string>

namespace door {

// The step of opening the caller's line that failed; the kit knows where in its own work
// each one happened.
enum class LineStep {
  kNone,
  kHandle,       // the handle DOOR32.SYS passed: no socket or terminal, or not set up
  kLoopback,     // connecting to the BBS on its loopback port
  kDeviceOpen,   // opening the serial device the sysop named
  kDeviceSetup,  // reading or setting that device's terminal modes
};

// What opening the line came to: code 0 is success; otherwise the kit's error code
// (door/error_codes.h), the step that failed and what the system said about it.
struct LineStatus {
  int code = 0;
  LineStep step = LineStep::kNone;
  std::string detail;

  bool Failed() const { return code != 0; }
};

// An open's status and, when it succeeded, the line's status word.
struct LineOpened {
  LineStatus status;
  uint16_t answer = 0;
};

}  // namespace door
