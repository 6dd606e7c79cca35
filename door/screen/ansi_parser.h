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
    kTab,
    kCursorPosition,   // params[0] row, params[1] column (1 when absent)
    kCursorUp, kCursorDown, kCursorForward, kCursorBack,  // params[0] count (at least 1)
    kSelectGraphic,    // params: SGR values (empty means reset; an empty field is 0)
    kEraseDisplay,     // params[0] mode (0 when absent)
    kEraseLine,        // params[0] mode (0 when absent)
    kSaveCursor, kRestoreCursor,
    kDeviceStatus,     // params[0]: 6 asks for the cursor position
  };
  Kind kind;
  uint8_t byte = 0;
  std::vector<int> params;
};

// The ANSI escape-sequence parser: one state machine, fed any split of the stream, that keeps
// its state across writes. Unknown or malformed sequences are swallowed whole; a sequence
// never holds more than kMaxParams parameters nor a value above kMaxParamValue, whatever
// arrives, so garbage costs no memory.
class AnsiParser {
 public:
  static constexpr int kMaxParams = 16;
  static constexpr int kMaxParamValue = 32767;

  // Parses bytes and appends the actions they complete.
  void Feed(std::string_view bytes, std::vector<AnsiAction>& actions);
  void Reset();

 private:
  enum class State {
    kGround,
    kEscape,              // after ESC
    kEscapeIntermediate,  // ESC and 0x20-0x2F bytes, waiting for the final byte
    kCsi,                 // after ESC [ : parameters
    kCsiIgnore,           // a CSI we do not act on, swallowed up to its final byte
    kString,              // OSC, DCS, SOS, PM, APC: swallowed up to BEL or ESC
  };
  void FeedByte(uint8_t byte, std::vector<AnsiAction>& actions);
  bool ExecuteControl(uint8_t byte, std::vector<AnsiAction>& actions);
  void StartCsi();
  void FinishParam();
  void DispatchCsi(uint8_t final_byte, std::vector<AnsiAction>& actions);

  State state_ = State::kGround;
  int params_[kMaxParams] = {};
  int param_count_ = 0;
  int current_ = -1;  // the parameter being read, -1 when none yet (fields past kMaxParams drop)
};

}  // namespace door
