#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace door {

// One thing the byte stream asks of a screen.
struct AnsiAction {
  enum class Kind {
    kPrint,            // byte: a character to show
    kCarriageReturn,
    kLineFeed,
    kBackspace,
    kBell,
    kFormFeed,
    kCursorPosition,   // params[0] row, params[1] column (1 when absent)
    kCursorUp, kCursorDown, kCursorForward, kCursorBack,  // params[0] count
    kSelectGraphic,    // params: SGR values (empty means reset)
    kEraseDisplay,     // params[0] mode
    kEraseLine,        // params[0] mode
    kSaveCursor, kRestoreCursor,
    kDeviceStatus,     // params[0]: 6 asks for the cursor position
  };
  Kind kind;
  uint8_t byte = 0;
  std::vector<int> params;
};

// The ANSI escape-sequence parser: one state machine, fed any split of the stream, that keeps
// its state across writes. Unknown or malformed sequences are swallowed whole.
class AnsiParser {
 public:
  // Parses bytes and appends the actions they complete.
  void Feed(std::string_view bytes, std::vector<AnsiAction>& actions);
  void Reset();

 private:
  enum class State { kGround, kEscape, kCsi };
  State state_ = State::kGround;
  std::vector<int> params_;
  int current_ = -1;       // the parameter being read, -1 when none yet
  bool private_ = false;   // a '?' or other private marker: the sequence is ignored
};

}  // namespace door
