/*
 * Composes the whole playing board on a Canvas and draws rows 1-23 once everything is in place.
 * The outer box is painted first, as its grey inside would cover the title, labels and three inner
 * boxes laid over it.
 */
#include "game/screens/board_layout.h"
#include "game/screens/canvas.h"
#include "game/screens/screens.h"
#include "game/screens/wizard_picture.h"

namespace game {

void DrawGameBoard(door::Face& door) {
  Canvas canvas;
  canvas.Box(1, 2, 14, 79, Canvas::Relief::kSunken);
  // The title set into the top edge, centred between the corners.
  const std::string title = "V i r e l a n t h o r n e";
  // The 76 columns between the corners are 3-78, and the 4 extra cells are a tee and a blank on
  // either side of the title. With 25 characters that is 3 + (76 - 29) / 2 = 26, the odd spare
  // column falling on the right.
  const int title_start = 3 + (76 - static_cast<int>(title.size() + 4)) / 2;
  canvas.EdgeTitle(1, title_start, title);

  canvas.Text(3, 9, "Player:", 14, 7);
  canvas.Text(3, 51, "Gold Pieces:", 14, 7);
  canvas.Text(4, 9, "Level.:", 14, 7);
  canvas.Text(4, 28, "Question:", 14, 7);
  canvas.Text(4, 41, "Turn:", 14, 7);
  canvas.Text(4, 51, "Experience.:", 14, 7);

  canvas.Box(5, 5, 7, 76, Canvas::Relief::kSunken);
  canvas.Text(6, 7, "Question:", 11, 7);
  canvas.Box(8, 5, 10, 76, Canvas::Relief::kSunken);
  canvas.Text(9, 7, "Hint....:", 11, 7);
  canvas.Box(11, 5, 13, 76, Canvas::Relief::kSunken);
  canvas.Text(12, 7, "Answer..:", 11, 7);

  // The wizard's corner: his upper half, his line and his name.
  PaintWizard(canvas, 10, -8, 13);
  // The shift of 10 rows puts picture rows 6-13 on screen rows 16-23, so this rule runs exactly as
  // high as the wizard, whose columns 11-26 have moved to 3-18.
  for (int row = 16; row <= 23; ++row) canvas.Put(row, 20, 179, 12, 0);
  canvas.Text(16, 22, "Vazeve the Wizard:", 15, 0);
  canvas.Text(23, 62, "Type QUIT to exit.", 7, 0);
  canvas.Draw(door, 1, 23);
}

}  // namespace game
