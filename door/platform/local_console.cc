/*
 * Checks a terminal's size against the grid's dimensions and builds the sysop's message from the
 * same constants.
 */
#include "door/platform/local_console.h"

#include "door/screen/screen_grid.h"

namespace door {

bool HoldsLocalScreen(TerminalSize size) {
  // Both minimums are inclusive and both must hold: 80 x 25 passes, 132 x 24 does not.
  return size.columns >= kScreenColumns && size.rows >= kScreenRows;
}

std::string TooSmallText(const std::string& name, TerminalSize size) {
  return name + " has " + std::to_string(size.columns) + " columns and " +
         std::to_string(size.rows) + " rows; the local screen needs at least " +
         std::to_string(kScreenColumns) + " x " + std::to_string(kScreenRows) + ".";
}

}  // namespace door
