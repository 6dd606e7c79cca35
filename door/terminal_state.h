#pragma once

#include <cstdint>
#include <string>

#include "door/platform/clock.h"

namespace door {

// The kit's idea of the caller's screen and keyboard. The cursor is tracked, never read back.
struct TerminalState {
  int16_t CursorRow = 1;        // 1-23
  int16_t CursorColumn = 1;     // 1-80
  std::string InputText;        // the last line or key read; at most kMaxTextLength bytes
  int16_t LastKeyCode = 0;
  TimePoint LastActivity{};     // monotonic time of the last keystroke (idle time counts from it)
  std::string CrLf = "\r\n";
  // The part of the caller's screen the door writes in: rows 1-Rows, columns 1-Columns. The
  // kit's own 23 by 80 keeps a 24-row terminal's row 23 level with the local screen's by a
  // second line end at the bottom; a door that sets its size (SizeSet) has the caller's
  // terminal scroll once, as any terminal does at its bottom row.
  int16_t Rows = 23;
  int16_t Columns = 80;
  bool SizeSet = false;
  bool ScrollRegion = false;  // the caller's terminal scrolls only rows 1-Rows (ESC [ 1;Rows r)
  bool PlainPlaces = false;  // a caller without ANSI reaches places by line ends and blanks
  bool PipeCodes = false;  // every print and prompt reads colour codes (door/pipe_codes.h)
};

// The longest text of the system.
inline constexpr size_t kMaxTextLength = 32767;

}  // namespace door
