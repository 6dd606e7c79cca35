#pragma once

#include <string>

#include "door/platform/clock.h"
#include "door/platform/local_console.h"

namespace door {

class ScreenGrid;

// The clock's hours and minutes as the status line and the chat show them: "HH:MM".
std::string HourMinuteText(const WallTime& wall);

// Shows the local screen on the sysop's terminal, or, while the terminal is too small to hold
// it (resized below 80 x 25 during a call), a notice that says so in its place. The screen
// comes back whole once the terminal is large enough again.
void ShowLocalScreen(LocalConsole& console, const ScreenGrid& grid);

// Shows an empty screen on the sysop's terminal without touching the kit's grid, so that
// turning the display off hides the call while the grid still follows it.
void ShowBlankScreen(LocalConsole& console);

}  // namespace door
