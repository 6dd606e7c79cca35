#pragma once

#include "door/face.h"

// The game's fixed pictures. Each only draws, row by row through Print; clearing the
// screen first is the caller's step.
namespace game {

void DrawTitleScreen(door::Face& door);      // rows 1-16: the name, the version, the crown
void DrawMainMenu(door::Face& door);         // rows 3-21: frame, panel, items, selection
void DrawMainMenu(door::Face& door, bool league);  // with the league's item (T) when in one
void DrawGameBoard(door::Face& door);        // rows 1-23: the board, the wizard beside his line
void DrawQueensListFrame(door::Face& door);  // rows 1-7: the list's box, "All hail:", headings
void DrawWizardBox(door::Face& door);        // rows 6-16: the wizard and his message box
void ShowExitScreen(door::Face& door);       // rows 7-17: the farewell box and the credits

}  // namespace game
