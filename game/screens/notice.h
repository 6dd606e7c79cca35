#pragma once

#include <initializer_list>
#include <string_view>

#include "door/face.h"

namespace game {

// A line of a passing notice, in its colours at its place.
struct NoticeLine {
  std::string_view text;
  int foreground, background, row, column;
};

// A passing notice: its lines written, left for `units` of the kit's delay, then each
// blanked over its own length in its own colours.
void ShowForAWhile(door::Face& door, std::initializer_list<NoticeLine> lines, int units);

}  // namespace game
