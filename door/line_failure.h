#pragma once

#include <cstdint>

#include "door/platform/caller_line.h"

// Where the kit turns a failed opening of the caller's line into a run-time failure: the line
// reports which step failed, the kit knows the location of each step in its own work.
namespace door {

// The location of the step of opening the line (door/kit_locations.h).
int LineStepLocation(LineStep step);

// Throws RuntimeFailure with the status's code and detail at its step's location.
[[noreturn]] void ThrowLineFailure(const LineStatus& status);

// Opens the line and returns its status word; a failure throws at its step's location.
uint16_t OpenCallerLine(CallerLine& line, const OpenRequest& request);

}  // namespace door
