#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "door/screen/ansi_parser.h"

namespace door {

// One character cell of the local screen: a CP437 character and a PC text attribute
// (bits 0-3 foreground, 4-6 background, 7 blink).
struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kTextWindowRows = 23;  // rows 24 and 25 hold the sysop's status line

// The sysop's 80 x 25 screen, kept in memory whether or not a terminal shows it.
// It interprets the kit's local ANSI writes (cursor position, SGR with bold and blink, clear
// screen, clear to end of line, CR, LF, BS) through one parser that keeps its state across
// writes. Writes go into the current window: normally rows 1-23, which scroll; the status line
// opens the whole screen while it draws rows 24-25. Positions are 1-based and absolute (row 1
// is the top of the screen, whatever the window); the cursor always stays inside the window.
// Writing in column 80 leaves the cursor there with a wrap pending, as a terminal does: the
// next character goes to column 1 of the next line, scrolling the window at its bottom.
// Bytes that are not part of a sequence and not a control the console acts on (CR, LF, BS,
// TAB, BEL, FF, ESC) are shown as their CP437 glyphs.
class ScreenGrid : private AnsiActions {
 public:
  ScreenGrid();

  // Interprets a byte stream as the console device would: CP437 characters and ANSI sequences.
  void Write(std::string_view bytes);

  // Direct cell access, for the status line, big text and the sysop's rub-out. Positions off
  // the screen read as a blank and are not written. Put ignores the window and leaves the
  // cursor where it is.
  Cell At(int row, int column) const;
  void Put(int row, int column, Cell cell);
  // The characters of one row (80 bytes), for tests and the error report.
  std::string RowText(int row) const;

  // The window writes go into: rows top..bottom. Full screen (1, 25) or text window (1, 23).
  // Out-of-range values are clamped; the cursor is moved into the new window.
  void SetWindow(int top, int bottom);
  int WindowTop() const { return window_top_; }
  int WindowBottom() const { return window_bottom_; }
  void ClearWindow();  // blanks the current window in the current attribute, cursor home
  void ClearAll();     // blanks all 25 rows in grey on black, cursor home

  int CursorRow() const { return cursor_row_; }
  int CursorColumn() const { return cursor_column_; }
  void MoveCursor(int row, int column);  // clamped to the current window
  bool CursorVisible() const { return cursor_visible_; }
  void SetCursorVisible(bool visible);

  uint8_t Attribute() const { return attribute_; }
  void SetAttribute(uint8_t attribute) { attribute_ = attribute; }

  // Counts every change to the cells or the cursor, so a console redraws only when needed.
  uint64_t Generation() const { return generation_; }

  // The whole screen, row by row from the top left (for saving and repainting).
  const std::array<Cell, kScreenRows * kScreenColumns>& Cells() const { return cells_; }

 private:
  // What the parser finds in a write.
  void Act(const AnsiAction& action) override;
  void Print(std::string_view characters) override;
  void SelectGraphic(const AnsiParams& params);
  void PutCharacter(uint8_t character);
  void LineFeed();
  void ScrollWindow();
  // Blanks columns first..last of a row in the current attribute.
  void BlankSpan(int row, int first, int last);
  Cell& CellAt(int row, int column) { return cells_[(row - 1) * kScreenColumns + column - 1]; }

  std::array<Cell, kScreenRows * kScreenColumns> cells_{};
  AnsiParser parser_;
  bool acted_ = false;  // the write being parsed asked for something
  int saved_row_ = 1;
  int saved_column_ = 1;
  int window_top_ = 1;
  int window_bottom_ = kTextWindowRows;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  bool cursor_visible_ = true;
  bool pending_wrap_ = false;
  uint8_t attribute_ = 0x07;
  uint64_t generation_ = 0;
};

}  // namespace door
