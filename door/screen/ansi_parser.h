#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace door {

// The parameters of one action, held in the action itself: a sequence keeps at most
// kMaxParams of them, so parsing a stream allocates nothing.
class AnsiParams {
 public:
  static constexpr size_t kMaxParams = 16;
  AnsiParams() = default;
  AnsiParams(std::initializer_list<int> values) {
    for (int value : values) push_back(value);
  }
  void push_back(int value) {
    if (count_ < kMaxParams) values_[count_++] = value;
  }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  int operator[](size_t index) const { return values_[index]; }
  const int* begin() const { return values_; }
  const int* end() const { return values_ + count_; }

 private:
  int values_[kMaxParams] = {};
  size_t count_ = 0;
};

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
  AnsiParams params;
};

// Where the parser hands what the stream asks for, as it completes it.
class AnsiActions {
 public:
  virtual ~AnsiActions() = default;
  virtual void Act(const AnsiAction& action) = 0;
  // A run of characters to show, each one as its own kPrint action would be.
  virtual void Print(std::string_view characters) {
    for (const char c : characters) Act({AnsiAction::Kind::kPrint, static_cast<uint8_t>(c)});
  }
};

// The ANSI escape-sequence parser: one state machine, fed any split of the stream, that keeps
// its state across writes. Unknown or malformed sequences are swallowed whole; a sequence
// never holds more than kMaxParams parameters nor a value above kMaxParamValue, whatever
// arrives, so garbage costs no memory.
class AnsiParser {
 public:
  static constexpr int kMaxParams = static_cast<int>(AnsiParams::kMaxParams);
  static constexpr int kMaxParamValue = 32767;

  // Parses bytes and hands on the actions they complete, in order.
  void Feed(std::string_view bytes, AnsiActions& actions);
  // The same, appending the actions.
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
  void FeedByte(uint8_t byte, AnsiActions& actions);
  // Takes a plain CSI sequence at the start of `bytes` when it ends within them; the bytes
  // taken, 0 when there is none.
  size_t WholeCsi(std::string_view bytes, AnsiActions& actions);
  bool ExecuteControl(uint8_t byte, AnsiActions& actions);
  void StartCsi();
  void FinishParam();
  void DispatchCsi(uint8_t final_byte, AnsiActions& actions);

  State state_ = State::kGround;
  int params_[kMaxParams] = {};
  int param_count_ = 0;
  int current_ = -1;  // the parameter being read, -1 when none yet (fields past kMaxParams drop)
};

}  // namespace door
