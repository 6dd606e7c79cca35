#pragma once

#include <cstdint>
#include <string>


namespace door {

// The kit's idea of the caller's screen, owned by CallerScreen: the other parts read it and
// change it only through CallerScreen's operations. The cursor is tracked, never read back.
struct TerminalState {
  int16_t cursor_row = 1;       // 1-23
  int16_t cursor_column = 1;    // 1-80
  std::string line_end = "\r\n";
  // The part of the caller's screen the door writes in: rows 1-rows, columns 1-columns. The
  // kit's own 23 by 80 keeps a 24-row terminal's row 23 level with the local screen's by a
  // second line end at the bottom; a door that sets its size (size_set) has the caller's
  // terminal scroll once, as any terminal does at its bottom row.
  int16_t rows = 23;
  int16_t columns = 80;
  bool size_set = false;
  bool scroll_region = false;  // the caller's terminal scrolls only rows 1-rows (ESC [ 1;rows r)
  bool plain_places = false;   // a caller without ANSI reaches places by line ends and blanks
  bool pipe_codes = false;     // every print and prompt reads colour codes (door/pipe_codes.h)
};

// The longest text of the system.
inline constexpr size_t kMaxTextLength = 32767;

}  // namespace door
