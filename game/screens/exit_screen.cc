/*
 * Composes the farewell on one Canvas and then draws it in a single pass. The sunken box goes down
 * first because the raised box and the texts overlay its grey inside, and drawing ends at row 17
 * to take in the shadow below row 16.
 */
#include "game/screens/canvas.h"
#include "game/screens/screens.h"

namespace game {

void ShowExitScreen(door::Face& door) {
  Canvas canvas;
  canvas.Box(7, 17, 16, 63, Canvas::Relief::kSunken);
  canvas.Shadow(7, 18, 16, 63);
  canvas.Box(8, 23, 14, 57, Canvas::Relief::kRaised);
  canvas.Text(9, 30, "Thank you for playing!", 14, 7);
  canvas.Text(11, 26, "Look for other door programs", 4, 7);
  canvas.Text(12, 30, "by Morvane Software, Inc.", 4, 7);
  canvas.Text(15, 26, "Program by: ", 11, 7);
  canvas.Text(15, 38, "the Virelanthorne team", 4, 7);
  canvas.Draw(door, 7, 17);
}

}  // namespace game
