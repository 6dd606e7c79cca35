#pragma once

// Boxes and windows on the caller's screen (Face::DrawBox, SaveWindow, RestoreWindow).

#include <cstdint>
#include <vector>

namespace door {

// The PC's line styles for a box's frame (CP437 characters).
enum class BoxLines {
  kSingle,            // ┌─┐ │ └─┘
  kDouble,            // ╔═╗ ║ ╚═╝
  kDoubleHorizontal,  // ╒═╕ │ ╘═╛
  kDoubleVertical,    // ╓─╖ ║ ╙─╜
  kBlock,             // █
};

// A part of the screen, corners included; rows and columns from 1.
struct Area {
  int top = 1;
  int left = 1;
  int bottom = 1;
  int right = 1;
};

// A part of the caller's screen as the kit's local grid holds it: rows 1-23, columns 1-80.
struct SavedWindow {
  Area area;
  std::vector<uint16_t> cells;  // row by row; low byte the character, high byte the attribute
};

}  // namespace door
