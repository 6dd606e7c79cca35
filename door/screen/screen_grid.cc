/*
 * Keeps the picture of a PC text screen, a grid of character and attribute cells, in step with a
 * stream of CP437 text and ANSI sequences. Write feeds the parser, which calls back into Print for
 * runs of characters and Act for the rest; both work on one shared cursor, attribute and window.
 * Rows and columns count from 1, and the cursor stays inside the window's rows. generation_ grows
 * whenever the cells or the cursor may have changed, by one or more per call, so only a difference
 * in it has meaning.
 */
#include "door/screen/screen_grid.h"

#include <algorithm>

namespace door {
namespace {

// SGR colour numbers run black, red, green, yellow, blue, magenta, cyan, white; the PC's
// attribute bits run blue, green, red.
constexpr uint8_t kPcColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// An attribute holds the foreground in bits 0-2, bright in bit 3, the background in bits 4-6 and
// blink in bit 7.
constexpr uint8_t kBright = 0x08;
constexpr uint8_t kBlink = 0x80;
constexpr uint8_t kGreyOnBlack = 0x07;

}  // namespace

ScreenGrid::ScreenGrid() = default;

void ScreenGrid::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  // The parser calls back before Feed returns, so the flag tells whether these bytes completed
  // anything. A piece that ends inside a sequence, such as ESC [ alone, leaves the generation as
  // it was.
  acted_ = false;
  parser_.Feed(bytes, *this);
  if (acted_) ++generation_;
}

void ScreenGrid::Print(std::string_view characters) {
  acted_ = true;
  for (const char c : characters) PutCharacter(static_cast<uint8_t>(c));
}

Cell ScreenGrid::At(int row, int column) const {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return Cell{};
  return cells_[(row - 1) * kScreenColumns + column - 1];
}

// Works on the whole screen, whatever the window, and leaves the cursor and the current attribute
// alone.
void ScreenGrid::Put(int row, int column, Cell cell) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return;
  CellAt(row, column) = cell;
  ++generation_;
}

std::string ScreenGrid::RowText(int row) const {
  std::string text;
  if (row < 1 || row > kScreenRows) return text;
  text.reserve(kScreenColumns);
  for (int column = 1; column <= kScreenColumns; ++column) {
    text.push_back(static_cast<char>(At(row, column).character));
  }
  return text;
}

void ScreenGrid::SetWindow(int top, int bottom) {
  // The top is settled first because it is the lower bound for the bottom: a top of 5 with a
  // bottom of 3 gives the one-row window 5 to 5, never an inverted one.
  window_top_ = std::clamp(top, 1, kScreenRows);
  window_bottom_ = std::clamp(bottom, window_top_, kScreenRows);
  // Pulls the cursor into the new window, on which LineFeed and the erasing actions rely.
  MoveCursor(cursor_row_, cursor_column_);
}

void ScreenGrid::BlankSpan(int row, int first, int last) {
  for (int column = first; column <= last; ++column) CellAt(row, column) = Cell{' ', attribute_};
}

void ScreenGrid::ClearWindow() {
  for (int row = window_top_; row <= window_bottom_; ++row) BlankSpan(row, 1, kScreenColumns);
  MoveCursor(window_top_, 1);
}

// Unlike ClearWindow, this also blanks the rows outside the window, and in grey on black instead
// of the current attribute, which stays set.
void ScreenGrid::ClearAll() {
  cells_.fill(Cell{' ', kGreyOnBlack});
  MoveCursor(window_top_, 1);
}

void ScreenGrid::MoveCursor(int row, int column) {
  cursor_row_ = std::clamp(row, window_top_, window_bottom_);
  cursor_column_ = std::clamp(column, 1, kScreenColumns);
  pending_wrap_ = false;
  ++generation_;
}

void ScreenGrid::SetCursorVisible(bool visible) {
  if (visible == cursor_visible_) return;
  cursor_visible_ = visible;
  ++generation_;
}

// The wrap is put off until the next character, so filling the window's bottom right cell does not
// scroll by itself.
void ScreenGrid::PutCharacter(uint8_t character) {
  if (pending_wrap_) {
    cursor_column_ = 1;
    LineFeed();
  }
  CellAt(cursor_row_, cursor_column_) = Cell{character, attribute_};
  if (cursor_column_ < kScreenColumns) {
    ++cursor_column_;
  } else {
    pending_wrap_ = true;
  }
}

void ScreenGrid::LineFeed() {
  pending_wrap_ = false;
  if (cursor_row_ >= window_bottom_) {
    ScrollWindow();
  } else {
    ++cursor_row_;
  }
}

// Moves the window's rows up by one and blanks its bottom row in the current attribute.
void ScreenGrid::ScrollWindow() {
  auto row_start = [&](int row) { return cells_.begin() + (row - 1) * kScreenColumns; };
  // Copying forward is sound for these overlapping ranges because the destination starts before
  // the source. In a one-row window the range is empty and only the blanking remains.
  std::copy(row_start(window_top_ + 1), row_start(window_bottom_ + 1), row_start(window_top_));
  BlankSpan(window_bottom_, 1, kScreenColumns);
}

// Values apply from left to right on top of the current attribute: 0;1;33;44 goes 0x07, 0x0F,
// 0x0E, 0x1E.
void ScreenGrid::SelectGraphic(const AnsiParams& params) {
  if (params.empty()) {
    attribute_ = kGreyOnBlack;
    return;
  }
  for (size_t i = 0; i < params.size(); ++i) {
    const int value = params[i];
    if (value == 38 || value == 48) {
      // An extended colour: skip its arguments (5;n or 2;r;g;b), which a PC cannot show.
      const bool indexed = i + 1 < params.size() && params[i + 1] == 5;
      // The loop's own step passes the last argument: for 38;5;n this lands on n, for 38;2;r;g;b
      // on b.
      i += indexed ? 2 : 4;
    } else if (value == 0) {
      attribute_ = kGreyOnBlack;
    } else if (value == 1) {
      attribute_ |= kBright;
    } else if (value == 5 || value == 6) {
      attribute_ |= kBlink;
    } else if (value == 7) {
      // Reverse video: foreground and background change places; bright and blink stay.
      const uint8_t foreground = attribute_ & 0x07;
      const uint8_t background = (attribute_ >> 4) & 0x07;
      // For example 0x1E becomes 0x69: foreground 6 and background 1 swap while the bright bit
      // stays.
      attribute_ = static_cast<uint8_t>((attribute_ & (kBright | kBlink)) | (foreground << 4) |
                                        background);
    } else if (value == 22) {
      attribute_ &= static_cast<uint8_t>(~kBright);
    } else if (value == 25) {
      attribute_ &= static_cast<uint8_t>(~kBlink);
    } else if (value >= 30 && value <= 37) {
      attribute_ = static_cast<uint8_t>((attribute_ & ~0x07) | kPcColourOfAnsi[value - 30]);
    } else if (value == 39) {
      attribute_ = static_cast<uint8_t>((attribute_ & ~0x07) | 0x07);
    } else if (value >= 40 && value <= 47) {
      attribute_ = static_cast<uint8_t>((attribute_ & ~0x70) | (kPcColourOfAnsi[value - 40] << 4));
    } else if (value == 49) {
      attribute_ = static_cast<uint8_t>(attribute_ & ~0x70);
    }
    // Anything else (underline, fonts, 256 colours) has no form on a PC text screen.
  }
}

void ScreenGrid::Act(const AnsiAction& action) {
  using Kind = AnsiAction::Kind;
  acted_ = true;
  switch (action.kind) {
    case Kind::kPrint:
      PutCharacter(action.byte);
      break;
    case Kind::kCarriageReturn:
      cursor_column_ = 1;
      pending_wrap_ = false;
      break;
    case Kind::kLineFeed:
      LineFeed();
      break;
    case Kind::kBackspace:
      // With a wrap pending the cursor still stands on the last column, so a backspace only
      // cancels the wrap.
      if (cursor_column_ > 1 && !pending_wrap_) --cursor_column_;
      pending_wrap_ = false;
      break;
    case Kind::kTab:
      // Stops are at columns 9, 17, 25 and so on: column 8 goes to 9, and 9 goes to 17. No cells
      // are changed.
      if (!pending_wrap_) cursor_column_ = std::min((cursor_column_ - 1) / 8 * 8 + 9, kScreenColumns);
      break;
    case Kind::kBell:
      break;  // the local screen stays silent
    case Kind::kFormFeed:
      ClearWindow();
      break;
    case Kind::kCursorPosition:
      MoveCursor(action.params[0], action.params[1]);
      break;
    case Kind::kCursorUp:
      MoveCursor(cursor_row_ - action.params[0], cursor_column_);
      break;
    case Kind::kCursorDown:
      MoveCursor(cursor_row_ + action.params[0], cursor_column_);
      break;
    case Kind::kCursorForward:
      MoveCursor(cursor_row_, cursor_column_ + action.params[0]);
      break;
    case Kind::kCursorBack:
      MoveCursor(cursor_row_, cursor_column_ - action.params[0]);
      break;
    case Kind::kSelectGraphic:
      SelectGraphic(action.params);
      break;
    // Erasing is confined to the window. Modes 0 and 1 include the cursor's own cell and leave the
    // cursor in place; mode 2 also sends it to the window's top left.
    case Kind::kEraseDisplay:
      if (action.params[0] == 2) {
        ClearWindow();
      } else if (action.params[0] == 0) {
        BlankSpan(cursor_row_, cursor_column_, kScreenColumns);
        for (int row = cursor_row_ + 1; row <= window_bottom_; ++row) BlankSpan(row, 1, kScreenColumns);
      } else if (action.params[0] == 1) {
        for (int row = window_top_; row < cursor_row_; ++row) BlankSpan(row, 1, kScreenColumns);
        BlankSpan(cursor_row_, 1, cursor_column_);
      }
      break;
    case Kind::kEraseLine:
      if (action.params[0] == 0) BlankSpan(cursor_row_, cursor_column_, kScreenColumns);
      if (action.params[0] == 1) BlankSpan(cursor_row_, 1, cursor_column_);
      if (action.params[0] == 2) BlankSpan(cursor_row_, 1, kScreenColumns);
      break;
    case Kind::kSaveCursor:
      saved_row_ = cursor_row_;
      saved_column_ = cursor_column_;
      break;
    case Kind::kRestoreCursor:
      // The window may have changed since the save, so the position is clamped again. Neither the
      // attribute nor a pending wrap is brought back.
      MoveCursor(saved_row_, saved_column_);
      break;
    case Kind::kDeviceStatus:
      break;  // the local screen has no one to answer
  }
}

}  // namespace door
