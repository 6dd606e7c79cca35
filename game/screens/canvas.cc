/*
 * Composes a text-mode picture in a grid of 25 rows by 80 columns, then prints it row by row
 * through a door::Face. The drawing methods all end in Put, which clips to the grid and marks the
 * cell as painted, so a later shape covers an earlier one. Draw sends only painted cells and
 * leaves the screen under the others as it was.
 */
#include "game/screens/canvas.h"

#include <string>

namespace game {

namespace cp437 {
constexpr uint8_t kVertical = 179, kHorizontal = 196;
constexpr uint8_t kTopLeft = 218, kTopRight = 191, kBottomLeft = 192, kBottomRight = 217;
constexpr uint8_t kFullBlock = 219, kUpperHalf = 223;
constexpr uint8_t kRightTee = 180, kLeftTee = 195;
constexpr uint8_t kLeftHalf = 221, kRightHalf = 222;
}  // namespace cp437

void Canvas::Put(int row, int column, uint8_t character, int foreground, int background) {
  // Cells off the grid are dropped silently, so a shape or text may run over an edge without
  // wrapping or indexing outside the grid.
  if (row < 1 || row > 25 || column < 1 || column > 80) return;
  cells_[Index(row, column)] = Cell{character, static_cast<uint8_t>(foreground),
                                    static_cast<uint8_t>(background), true};
}

void Canvas::Text(int row, int column, std::string_view text, int foreground, int background) {
  for (char c : text) Put(row, column++, static_cast<uint8_t>(c), foreground, background);
}

void Canvas::Fill(int row, int first, int last, uint8_t character, int foreground,
                  int background) {
  for (int column = first; column <= last; ++column) {
    Put(row, column, character, foreground, background);
  }
}

// Top and left edges take one colour and bottom and right the other, which gives the raised or
// sunken look. The inside is blanked, so a box's contents must be drawn after it.
void Canvas::Box(int top, int left, int bottom, int right, Relief relief) {
  const int light = 15, dark = 0;
  const int top_left = relief == Relief::kRaised ? light : dark;
  const int bottom_right = relief == Relief::kRaised ? dark : light;
  for (int row = top + 1; row < bottom; ++row) Fill(row, left + 1, right - 1, ' ', 0, 7);
  Put(top, left, cp437::kTopLeft, top_left, 7);
  Fill(top, left + 1, right - 1, cp437::kHorizontal, top_left, 7);
  Put(top, right, cp437::kTopRight, bottom_right, 7);
  for (int row = top + 1; row < bottom; ++row) {
    Put(row, left, cp437::kVertical, top_left, 7);
    Put(row, right, cp437::kVertical, bottom_right, 7);
  }
  Put(bottom, left, cp437::kBottomLeft, top_left, 7);
  Fill(bottom, left + 1, right - 1, cp437::kHorizontal, bottom_right, 7);
  Put(bottom, right, cp437::kBottomRight, bottom_right, 7);
}

// The shadow lies one cell outside the box, shifted down and right: for a box from row 5, column
// 10 to row 8, column 20 it fills column 21 on rows 6-8 and row 9 from column 11 to 21.
void Canvas::Shadow(int top, int left, int bottom, int right) {
  for (int row = top + 1; row <= bottom; ++row) Put(row, right + 1, cp437::kFullBlock, 8, 0);
  Fill(bottom + 1, left + 1, right + 1, cp437::kUpperHalf, 8, 0);
}

void Canvas::EdgeTitle(int row, int column, std::string_view title) {
  // The title sits between two blanks and two tees, four cells more than its length: "Help" at
  // column 10 fills 12-15, end is 16 and the closing tee stands at 17.
  const int end = column + 2 + static_cast<int>(title.size());
  Put(row, column, cp437::kRightTee, 0, 7);
  Put(row, column + 1, ' ', 0, 7);
  Text(row, column + 2, title, 4, 7);
  Put(row, end, ' ', 0, 7);
  Put(row, end + 1, cp437::kLeftTee, 0, 7);
}

void MirrorPainter::Both(int row, int column, uint8_t character, int foreground,
                         int background) const {
  // The limit applies to the row before row_shift is added.
  if (row > last_row) return;
  canvas.Put(row + row_shift, column + column_shift, character, foreground, background);
  uint8_t mirrored = character;
  // A half block must swap sides to look reflected; other characters are painted unchanged. With
  // mirror_sum 81, column 1 pairs with column 80.
  if (character == cp437::kLeftHalf) mirrored = cp437::kRightHalf;
  if (character == cp437::kRightHalf) mirrored = cp437::kLeftHalf;
  canvas.Put(row + row_shift, mirror_sum - column + column_shift, mirrored, foreground,
             background);
}

void MirrorPainter::Span(int row, int first, int last, uint8_t character, int foreground,
                         int background) const {
  for (int column = first; column <= last; ++column) {
    Both(row, column, character, foreground, background);
  }
}

void Canvas::Draw(door::Face& door, int first_row, int last_row) const {
  for (int row = first_row; row <= last_row; ++row) {
    int first = 0;
    for (int column = 1; column <= 80 && first == 0; ++column) {
      if (At(row, column).painted) first = column;
    }
    // A row with nothing painted sends no output at all.
    if (first == 0) continue;
    const Cell& lead = At(row, first);
    std::string text;
    int foreground = lead.foreground, background = lead.background;
    int skipped = 0;
    for (int column = first; column <= 80; ++column) {
      const Cell& cell = At(row, column);
      if (!cell.painted) {
        ++skipped;
        continue;
      }
      // A gap becomes a cursor-forward sequence, not blanks, which would erase what is on the
      // screen. With columns 5 and 9 painted, three cells are skipped and ESC[3C is sent. A gap at
      // the row's end is never sent.
      if (skipped > 0) {
        text += "\x1b[" + std::to_string(skipped) + "C";
        skipped = 0;
      }
      // Colours are sent only where they change; the row's first colours go to Print with the
      // text.
      if (cell.foreground != foreground || cell.background != background) {
        foreground = cell.foreground;
        background = cell.background;
        const door::SgrParts sgr = door.ColourSequence(foreground, background);
        text += sgr.prefix + sgr.suffix;
      }
      text += static_cast<char>(cell.character);
    }
    const int new_line = row < 23 ? 1 : 0;
    door.Print(text, {.foreground = lead.foreground, .background = lead.background},
               {.row = row, .column = first}, {.new_line = new_line != 0});
  }
}

}  // namespace game
