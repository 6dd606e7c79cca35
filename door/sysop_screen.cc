#include "door/sysop_screen.h"

#include <cstdio>

#include "door/screen/screen_grid.h"

namespace door {

std::string HourMinuteText(const WallTime& wall) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", wall.hour % 100, wall.minute % 100);
  return text;
}

void ShowLocalScreen(LocalConsole& console, const ScreenGrid& grid) {
  const std::optional<TerminalSize> size = console.Size();
  if (size && !HoldsLocalScreen(*size)) {
    // Drawn anyway, the rows and columns beyond the terminal would pile up on its last row
    // and column: the status line would come out garbled.
    console.ShowNotice(TooSmallText("This terminal", *size) + " Make the window larger.");
    return;
  }
  console.Present(grid);
}

void ShowBlankScreen(LocalConsole& console) {
  if (!console.Attached()) return;
  ScreenGrid blank;
  blank.ClearAll();
  blank.MoveCursor(1, 1);
  blank.SetCursorVisible(false);
  ShowLocalScreen(console, blank);
}

}  // namespace door
