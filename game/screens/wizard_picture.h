#pragma once

#include "game/screens/canvas.h"

namespace game {

// Vazeve the wizard, columns 11-26 and rows 6-16 of the wizard box, painted shifted by
// (row_shift, column_shift); only rows up to last_row of the picture are painted.
void PaintWizard(Canvas& canvas, int row_shift, int column_shift, int last_row);

}  // namespace game
