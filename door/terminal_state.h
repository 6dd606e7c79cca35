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
};

// The longest text of the system.
inline constexpr size_t kMaxTextLength = 32767;

}  // namespace door
