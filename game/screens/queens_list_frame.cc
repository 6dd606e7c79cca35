/*
 * Composes the fixed top of the queens list and draws it in one pass. The inner box is laid inside
 * the outer one, so it must come second; row 6 takes the outer box's shadow, and the headings
 * follow on row 7.
 */
#include "game/screens/canvas.h"
#include "game/screens/screens.h"

namespace game {

void DrawQueensListFrame(door::Face& door) {
  Canvas canvas;
  canvas.Box(1, 2, 5, 79, Canvas::Relief::kSunken);
  canvas.Shadow(1, 2, 5, 79);
  canvas.EdgeTitle(1, 25, "T h e  Q u e e n ' s  L i s t");
  canvas.Box(2, 19, 4, 63, Canvas::Relief::kSunken);
  canvas.Text(3, 21, "All hail:", 11, 7);
  canvas.Text(7, 5, "Name", 14, 0);
  canvas.Text(7, 36, "Crowned", 14, 0);
  canvas.Text(7, 49, "Days", 14, 0);
  canvas.Text(7, 59, "Gold", 14, 0);
  canvas.Text(7, 69, "Exp.", 14, 0);
  canvas.Draw(door, 1, 7);
}

}  // namespace game
