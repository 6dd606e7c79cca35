#pragma once

#include <string>

#include "door/platform/clock.h"
#include "door/platform/local_console.h"

namespace door {

// The clock's hours and minutes as the status line and the chat show them: "HH:MM".
std::string HourMinuteText(const WallTime& wall);

// Shows an empty screen on the sysop's terminal without touching the kit's grid, so that
// turning the display off hides the call while the grid still follows it.
void ShowBlankScreen(LocalConsole& console);

}  // namespace door
