/*
 * Opens the caller's line and turns a failed status into a RuntimeFailure whose location number
 * follows from the step that failed.
 */
#include "door/line_failure.h"

#include "door/kit_locations.h"
#include "door/run_end.h"

namespace door {

int LineStepLocation(LineStep step) {
  switch (step) {
    case LineStep::kLoopback: return location::kSocketPortConnect;
    case LineStep::kDeviceOpen: return location::kSerialDeviceOpen;
    case LineStep::kDeviceSetup: return location::kSerialDeviceSetup;
    case LineStep::kHandle:
    case LineStep::kNone: break;
  }
  // A failed status that names no step (kNone) lands here too, so it is reported as 183 like a bad
  // handle.
  return location::kDoor32Handle;
}

void ThrowLineFailure(const LineStatus& status) {
  throw RuntimeFailure(status.code, LineStepLocation(status.step), status.detail);
}

uint16_t OpenCallerLine(CallerLine& line, const OpenRequest& request) {
  const LineOpened opened = line.OpenLine(request);
  if (opened.status.Failed()) ThrowLineFailure(opened.status);
  return opened.answer;
}

}  // namespace door
