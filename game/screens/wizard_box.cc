/*
 * Puts the wizard, unshifted and whole, left of an empty raised box and draws both together.
 */
#include "game/screens/canvas.h"
#include "game/screens/screens.h"
#include "game/screens/wizard_picture.h"

namespace game {

void DrawWizardBox(door::Face& door) {
  Canvas canvas;
  PaintWizard(canvas, 0, 0, 16);
  canvas.Box(6, 30, 16, 70, Canvas::Relief::kRaised);
  canvas.Draw(door, 6, 16);
}

}  // namespace game
