#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "door/face.h"

namespace game {

// A picture being composed cell by cell, then drawn with one Print per row: each row's
// text carries its own colour changes and skips unpainted cells with cursor-forward
// sequences, so the caller's terminal and the sysop's screen come out the same.
class Canvas {
 public:
  struct Cell {
    uint8_t character = ' ';
    uint8_t foreground = 7;
    uint8_t background = 0;
    bool painted = false;
  };

  void Put(int row, int column, uint8_t character, int foreground, int background);
  void Text(int row, int column, std::string_view text, int foreground, int background);
  // The same character over columns first..last of a row.
  void Fill(int row, int first, int last, uint8_t character, int foreground, int background);
  // A single-line frame in relief: raised has its top and left edges white and its bottom and
  // right edges black, sunken the other way round; the inside is grey blanks.
  enum class Relief { kRaised, kSunken };
  void Box(int top, int left, int bottom, int right, Relief relief);
  // A dark grey column of full blocks right of a box and a row of upper half blocks below it.
  void Shadow(int top, int left, int bottom, int right);
  // A title set into a box's top edge from `column` on: the frame's right and left tees in
  // black, a grey blank either side, and the title in red on grey.
  void EdgeTitle(int row, int column, std::string_view title);
  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }

  // Draws rows first..last; each painted row is followed by one line feed, except on the
  // caller's last row, where a line feed would scroll the picture away.
  void Draw(door::Face& door, int first_row, int last_row) const;

 private:
  static int Index(int row, int column) { return (row - 1) * 80 + (column - 1); }
  std::array<Cell, 25 * 80> cells_{};
};

// Paints a picture symmetrical about a vertical axis: a cell at column c is put again at
// mirror_sum - c, where a left half block becomes a right half block. The whole picture may be
// moved by (row_shift, column_shift); its rows below last_row are left out.
struct MirrorPainter {
  Canvas& canvas;
  int mirror_sum;
  int row_shift = 0;
  int column_shift = 0;
  int last_row = 25;

  void Both(int row, int column, uint8_t character, int foreground, int background) const;
  // Both over columns first..last of a row.
  void Span(int row, int first, int last, uint8_t character, int foreground,
            int background) const;
};

}  // namespace game
