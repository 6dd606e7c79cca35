#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace door {

// Turns the kit's CP437 output into UTF-8 for a caller whose terminal wants it
// (DOOR_CHARSET=UTF-8). Escape sequences go out untouched, and so do the control bytes a
// terminal acts on (BEL, BS, LF, FF, CR, ESC) and NUL; every other byte becomes the glyph a
// PC screen shows for it, the hearts and diamonds of the control range included.
//
// The state of an escape sequence is kept across calls, so a sequence cut between two sends
// is passed through whole.
class Utf8Output {
 public:
  std::string Translate(std::string_view cp437);

 private:
  enum class State : uint8_t { kText, kEscape, kControlSequence };
  State state_ = State::kText;
};

}  // namespace door
