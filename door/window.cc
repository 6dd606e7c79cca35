// Boxes in the PC's line styles and windows saved from, and put back by, the kit's own copy
// of the caller's screen (the local grid), so nothing is asked of the caller's terminal.

#include <algorithm>
#include <array>
#include <string>

#include "door/door.h"

namespace door {
namespace {

// Draws framed boxes and copies rectangles of the screen out and back. DrawBox builds each row as
// one string and prints it at its own place. SaveWindow packs each cell of screen_ into 16 bits;
// RestoreWindow walks the cells in the same order and prints them again, so the two must keep to
// one layout. Saving changes nothing on the door, while restoring goes out as ordinary output.
struct Frame {
  uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

// Codes are listed in Frame's order, corners first. kBlock leaves the switch and gets the full
// block on every side.
Frame FrameOf(BoxLines lines) {
  switch (lines) {
    case BoxLines::kSingle: return {218, 191, 192, 217, 196, 179};
    case BoxLines::kDouble: return {201, 187, 200, 188, 205, 186};
    case BoxLines::kDoubleHorizontal: return {213, 184, 212, 190, 205, 179};
    case BoxLines::kDoubleVertical: return {214, 183, 211, 189, 196, 186};
    case BoxLines::kBlock: break;
  }
  return {219, 219, 219, 219, 219, 219};
}

// A negative count gives an empty string; unclamped, the cast would make it a huge length.
std::string Repeated(uint8_t c, int count) {
  return std::string(static_cast<size_t>(std::max(0, count)), static_cast<char>(c));
}

// The area inside the local grid's rows 1-23 and columns 1-80.
Area OnGrid(Area area) {
  // top and left are clamped first because they are the lower bounds for bottom and right: rows 30
  // to 40 become 23 to 23, so at least one cell remains.
  area.top = std::clamp(area.top, 1, kTextWindowRows);
  area.bottom = std::clamp(area.bottom, area.top, kTextWindowRows);
  area.left = std::clamp(area.left, 1, kScreenColumns);
  area.right = std::clamp(area.right, area.left, kScreenColumns);
  return area;
}

}  // namespace

void Door::DrawBox(Area area, BoxLines lines, Style style, std::string_view title) {
  if (area.bottom <= area.top || area.right <= area.left) return;
  const Frame f = FrameOf(lines);
  const int inside = area.right - area.left - 1;
  std::string top = Repeated(f.horizontal, inside);
  // The title needs a blank on each side, or it is left out whole. With columns 24 to 56 inside is
  // 31, and a 16-byte title, 18 when framed, starts at offset (31 - 18) / 2 = 6.
  if (!title.empty() && static_cast<int>(title.size()) + 2 <= inside) {
    const std::string framed = " " + std::string(title) + " ";
    top.replace(static_cast<size_t>(inside - static_cast<int>(framed.size())) / 2, framed.size(),
                framed);
  }
  Print(std::string(1, static_cast<char>(f.top_left)) + top + static_cast<char>(f.top_right),
        style, {.row = area.top, .column = area.left});
  const std::string middle = static_cast<char>(f.vertical) + std::string(static_cast<size_t>(inside), ' ') +
                             static_cast<char>(f.vertical);
  for (int row = area.top + 1; row < area.bottom; ++row) {
    Print(middle, style, {.row = row, .column = area.left});
  }
  Print(static_cast<char>(f.bottom_left) + Repeated(f.horizontal, inside) +
            static_cast<char>(f.bottom_right),
        style, {.row = area.bottom, .column = area.left});
}

SavedWindow Door::SaveWindow(Area area) const {
  SavedWindow saved{OnGrid(area), {}};
  for (int row = saved.area.top; row <= saved.area.bottom; ++row) {
    for (int column = saved.area.left; column <= saved.area.right; ++column) {
      const Cell cell = screen_.At(row, column);
      // Character 65 with attribute 0x1E is stored as 0x1E41.
      saved.cells.push_back(static_cast<uint16_t>(cell.character | (cell.attribute << 8)));
    }
  }
  return saved;
}

// Each row goes out as runs of one colour, as the sysop's repaint does.
void Door::RestoreWindow(const SavedWindow& saved) {
  const Area& a = saved.area;
  // Printing the rows moves the cursor, so its place is kept for the end.
  const Place cursor{terminal_.cursor_row, terminal_.cursor_column};
  const int width = a.right - a.left + 1;
  if (width <= 0 || saved.cells.size() != static_cast<size_t>(width * (a.bottom - a.top + 1))) {
    return;  // not a window SaveWindow made
  }
  for (int row = a.top; row <= a.bottom; ++row) {
    int column = a.left;
    while (column <= a.right) {
      const auto at = [&](int c) {
        return saved.cells[static_cast<size_t>((row - a.top) * width + (c - a.left))];
      };
      const uint8_t attribute = static_cast<uint8_t>(at(column) >> 8);
      std::string run;
      int end = column;
      // The first cell matches its own attribute, so end passes column and the outer loop moves
      // on.
      while (end <= a.right && static_cast<uint8_t>(at(end) >> 8) == attribute) {
        run += static_cast<char>(at(end) & 0xff);
        ++end;
      }
      const Colours colours = UnpackAttribute(attribute);
      // A foreground above 15 carries the blink: 30 prints as colour 14, blinking.
      Print(run, {.foreground = colours.foreground & 15, .background = colours.background,
                  .blink = colours.foreground > 15},
            {.row = row, .column = column});
      column = end;
    }
  }
  output_.PlaceCursor(cursor.row, cursor.column);
}

}  // namespace door
