// Saving the local screen before a chat or shell and painting it back to both screens after,
// so the caller finds the game where it was.
#include <string>

#include "door/caller_screen.h"

namespace door {

void CallerScreen::SaveLocalScreen(SavedScreen& buffer) const {
  const auto& cells = screen_.Cells();
  for (size_t i = 0; i < cells.size(); ++i) {
    buffer[i] = static_cast<uint16_t>(cells[i].character | (cells[i].attribute << 8));
  }
}

// Rows 1-23 go out as runs of one colour; rows 24 and 25 stay the sysop's status line.
void CallerScreen::RepaintScreen(const SavedScreen& buffer) {
  ClearScreen(0);
  struct Pen {
    int foreground = 0;
    int background = 0;
    bool blink = false;
    bool operator==(const Pen&) const = default;
  };
  auto pen_of = [](uint16_t cell) {
    Colours colours = UnpackAttribute(static_cast<uint8_t>(cell >> 8));
    Pen pen{colours.foreground, colours.background, false};
    if (pen.foreground > 15) {
      pen.foreground -= 16;
      pen.blink = true;
    }
    return pen;
  };
  Pen pending_pen = pen_of(buffer[0]);
  std::string pending;
  for (int row = 1; row <= kTextWindowRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const uint16_t cell = buffer[(row - 1) * kScreenColumns + (column - 1)];
      const char character = static_cast<char>(cell & 0xFF);
      const Pen pen = pen_of(cell);
      if (pen == pending_pen) {
        pending += character;
      } else {
        Print(pending, {.foreground = pending_pen.foreground,
                        .background = pending_pen.background,
                        .blink = pending_pen.blink});
        Print(std::string(1, character),
              {.foreground = pen.foreground, .background = pen.background, .blink = pen.blink});
        pending.clear();
      }
      pending_pen = pen;
    }
    Print(pending,
          {.foreground = pending_pen.foreground,
           .background = pending_pen.background,
           .blink = pending_pen.blink},
          {}, {.new_line = row != kTextWindowRows});
    pending.clear();
  }
}

void CallerScreen::RedrawForCaller() {
  const int16_t row = terminal_.cursor_row;
  const int16_t column = terminal_.cursor_column;
  SavedScreen screen;
  SaveLocalScreen(screen);
  wire_.Forget();  // nothing the terminal shows can be trusted
  RepaintScreen(screen);
  Print("", {}, {.row = row, .column = column});
}

}  // namespace door
