#include "door/sysop_screen.h"

#include <cstdio>

#include "door/screen/screen_grid.h"

namespace door {

std::string HourMinuteText(const WallTime& wall) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", wall.hour % 100, wall.minute % 100);
  return text;
}

void ShowBlankScreen(LocalConsole& console) {
  if (!console.Attached()) return;
  ScreenGrid blank;
  blank.ClearAll();
  blank.MoveCursor(1, 1);
  blank.SetCursorVisible(false);
  console.Present(blank);
}

}  // namespace door
