#pragma once

#include <string_view>

#include "door/face.h"

namespace game {

// One write of the game's conventions: its colours, at a row and column, one line feed after it.
inline void WriteLine(door::Face& door, std::string_view text, int foreground, int background,
                      int row, int column) {
  door.Print(text, {.foreground = foreground, .background = background},
             {.row = row, .column = column}, {.new_line = true});
}

}  // namespace game
