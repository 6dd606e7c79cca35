// The local copy of a door that uses its own part of the caller's screen (more rows than 23,
// more columns than 80): the sysop's grid holds the caller's rows 1-23 and columns 1-80, and
// scrolls when the caller's terminal scrolls, so what it shows stays level with the caller's.

#include <algorithm>
#include <string>

#include "door/caller_screen.h"

namespace door {

void CallerScreen::MirrorSized(const std::string& output, const std::string& plain,
                               int foreground, int background) {
  const int row = terminal_.cursor_row;
  const int column = terminal_.cursor_column;
  if (column > kScreenColumns) return;  // off the sysop's screen
  const size_t room = static_cast<size_t>(kScreenColumns - column + 1);
  const uint8_t attribute = call_.ColourOn ? PackAttribute(foreground, background) : 0x0F;
  if (row > kTextWindowRows) {
    below_.resize(static_cast<size_t>(std::max(0, terminal_.rows - kTextWindowRows)));
    if (static_cast<size_t>(row - kTextWindowRows) > below_.size()) return;
    auto& cells = below_[static_cast<size_t>(row - kTextWindowRows - 1)];
    for (size_t i = 0; i < std::min(room, plain.size()); ++i) {
      cells[static_cast<size_t>(column - 1) + i] = Cell{static_cast<uint8_t>(plain[i]), attribute};
    }
    return;
  }
  screen_.MoveCursor(row, column);
  if (plain.size() <= room) {
    screen_.Write(output);
    return;
  }
  // Wider than the grid: its part that fits, in the text's own colours (the grid would wrap
  // the rest onto the next row, which the caller's wide terminal does not).
  screen_.SetAttribute(attribute);
  screen_.Write(plain.substr(0, room));
}

void CallerScreen::MirrorLineEnd() {
  const int row = terminal_.cursor_row;  // before the line end
  if (row < std::min<int>(terminal_.rows, kTextWindowRows)) {
    screen_.Write("\r\n");
    return;
  }
  if (row < terminal_.rows) return;  // the caller's cursor moves on below the grid's rows
  // The caller's terminal scrolls its rows 1-rows: the grid scrolls the same rows.
  const int bottom = std::min<int>(terminal_.rows, kTextWindowRows);
  screen_.SetWindow(1, bottom);
  screen_.MoveCursor(bottom, 1);
  screen_.Write("\r\n");
  screen_.SetWindow(1, kTextWindowRows);
  screen_.MoveCursor(bottom, 1);
  if (below_.empty()) return;
  for (int column = 1; column <= kScreenColumns; ++column) {
    screen_.Put(bottom, column, below_.front()[static_cast<size_t>(column - 1)]);
  }
  below_.erase(below_.begin());
  below_.emplace_back();
  below_.back().fill(Cell{});
}

void CallerScreen::ForgetRowsBelow() { below_.clear(); }

}  // namespace door

namespace door {

void CallerScreen::ShowRaw(std::string_view bytes, bool placed) {
  AsOutput([&] {
    if (call_.AnsiGraphics && placed) {
      // The file's text starts where the door's cursor is: a clear screen leaves a VT
      // terminal's cursor where it was, and the kit's writes are placed, the file's are not.
      Print("", {}, {.row = terminal_.cursor_row, .column = terminal_.cursor_column});
      screen_.MoveCursor(std::min<int>(terminal_.cursor_row, kTextWindowRows),
                         std::min<int>(terminal_.cursor_column, kScreenColumns));
    }
    screen_.Write(bytes);
    SendToCaller(bytes);
    wire_.Forget();  // the file's own sequences moved the caller's cursor as they pleased
    terminal_.cursor_row = static_cast<int16_t>(screen_.CursorRow());
    terminal_.cursor_column = static_cast<int16_t>(screen_.CursorColumn());
  });
}

}  // namespace door

namespace door {

std::string CallerScreen::PlainPlace(Place from) const {
  const int row = terminal_.cursor_row;
  const int column = terminal_.cursor_column;
  if (row == from.row && column >= from.column) {
    return std::string(static_cast<size_t>(column - from.column), ' ');
  }
  // Below: as many line ends; above or to the left: a new line, the nearest a plain
  // terminal can come.
  const int line_ends = row > from.row ? row - from.row : 1;
  std::string moves;
  for (int n = 0; n < line_ends; ++n) moves += terminal_.line_end;
  moves.append(static_cast<size_t>(column - 1), ' ');
  return moves;
}

void CallerScreen::UseTextArea(int rows, int columns) {
  terminal_.rows = static_cast<int16_t>(rows);
  terminal_.columns = static_cast<int16_t>(columns);
  terminal_.size_set = true;
  terminal_.cursor_row = static_cast<int16_t>(std::clamp<int>(terminal_.cursor_row, 1, rows));
  terminal_.cursor_column =
      static_cast<int16_t>(std::clamp<int>(terminal_.cursor_column, 1, columns));
}

void CallerScreen::SetScrollRegion(int rows) {
  SendToCaller("\x1b[1;" + std::to_string(rows) + "r");
  terminal_.scroll_region = true;
  ForgetCallerTerminal();
  Print("", {}, {.row = terminal_.cursor_row, .column = terminal_.cursor_column});
}

}  // namespace door
