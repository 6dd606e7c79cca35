#include "door/screen/ansi_parser.h"

#include <algorithm>

// The states follow the usual DEC-style description of a terminal parser, cut down to what a
// PC console's ANSI driver understands. Control bytes are acted on in the middle of a sequence
// (as terminals do), CAN and SUB abandon it, ESC starts a new one. A byte of 128 or above can
// never belong to a sequence: it abandons the sequence and is shown, since it is CP437 text.

namespace door {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCan = 0x18;
constexpr uint8_t kSub = 0x1A;
constexpr uint8_t kDel = 0x7F;

bool IsFinal(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsIntermediate(uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
// Outside a sequence every byte is a character to show but ESC and the controls acted on.
bool ShownOutsideSequence(uint8_t byte) {
  return byte >= 0x20 || (byte != kEsc && byte != 7 && byte != 8 && byte != 9 && byte != 10 &&
                          byte != 12 && byte != 13);
}

class Appender : public AnsiActions {
 public:
  explicit Appender(std::vector<AnsiAction>& actions) : actions_(actions) {}
  void Act(const AnsiAction& action) override { actions_.push_back(action); }

 private:
  std::vector<AnsiAction>& actions_;
};

}  // namespace

void AnsiParser::Reset() {
  state_ = State::kGround;
  param_count_ = 0;
  current_ = -1;
}

void AnsiParser::Feed(std::string_view bytes, AnsiActions& actions) {
  size_t at = 0;
  while (at < bytes.size()) {
    if (state_ == State::kGround) {
      // A run of characters goes to the screen in one piece.
      size_t end = at;
      while (end < bytes.size() && ShownOutsideSequence(static_cast<uint8_t>(bytes[end]))) ++end;
      if (end > at) {
        actions.Print(bytes.substr(at, end - at));
        at = end;
        continue;
      }
      if (const size_t taken = WholeCsi(bytes.substr(at), actions); taken > 0) {
        at += taken;
        continue;
      }
    }
    FeedByte(static_cast<uint8_t>(bytes[at]), actions);
    ++at;
  }
}

// ESC [, digits and semicolons, a final byte: the whole of nearly every sequence the door
// writes, taken in one step with the meaning byte by byte would give it. Anything else in it
// (a control byte, a private marker, the end of the piece) leaves it to the byte-wise states.
size_t AnsiParser::WholeCsi(std::string_view bytes, AnsiActions& actions) {
  if (bytes.size() < 3 || static_cast<uint8_t>(bytes[0]) != kEsc || bytes[1] != '[') return 0;
  for (size_t at = 2; at < bytes.size(); ++at) {
    const auto byte = static_cast<uint8_t>(bytes[at]);
    if ((byte >= '0' && byte <= '9') || byte == ';') continue;
    if (!IsFinal(byte)) return 0;
    StartCsi();
    for (size_t i = 2; i < at; ++i) {
      if (bytes[i] == ';') {
        FinishParam();
      } else {
        current_ = std::min((current_ < 0 ? 0 : current_) * 10 + (bytes[i] - '0'), kMaxParamValue);
      }
    }
    DispatchCsi(byte, actions);
    state_ = State::kGround;
    return at + 1;
  }
  return 0;
}

void AnsiParser::Feed(std::string_view bytes, std::vector<AnsiAction>& actions) {
  Appender appender(actions);
  Feed(bytes, appender);
}

// Acts on the control bytes a console understands; false for any other byte.
bool AnsiParser::ExecuteControl(uint8_t byte, AnsiActions& actions) {
  using Kind = AnsiAction::Kind;
  switch (byte) {
    case 7: actions.Act({Kind::kBell}); return true;
    case 8: actions.Act({Kind::kBackspace}); return true;
    case 9: actions.Act({Kind::kTab}); return true;
    case 10: actions.Act({Kind::kLineFeed}); return true;
    case 12: actions.Act({Kind::kFormFeed}); return true;
    case 13: actions.Act({Kind::kCarriageReturn}); return true;
    default: return false;
  }
}

void AnsiParser::StartCsi() {
  state_ = State::kCsi;
  param_count_ = 0;
  current_ = -1;
}

void AnsiParser::FinishParam() {
  if (param_count_ < kMaxParams) params_[param_count_++] = current_;
  current_ = -1;
}

void AnsiParser::FeedByte(uint8_t byte, AnsiActions& actions) {
  if (state_ == State::kGround) {
    if (byte == kEsc) {
      state_ = State::kEscape;
    } else if (!ExecuteControl(byte, actions)) {
      actions.Act({AnsiAction::Kind::kPrint, byte});
    }
    return;
  }

  // Bytes with the same meaning in every sequence state.
  if (byte == kEsc) {
    state_ = State::kEscape;
    return;
  }
  if (byte == kCan || byte == kSub) {
    state_ = State::kGround;
    return;
  }
  if (byte >= 0x80) {
    if (state_ == State::kString) return;
    state_ = State::kGround;
    actions.Act({AnsiAction::Kind::kPrint, byte});
    return;
  }
  if (state_ == State::kString) {
    if (byte == 7) state_ = State::kGround;  // BEL ends an operating-system command
    return;
  }
  if (byte < 0x20) {
    ExecuteControl(byte, actions);  // other control bytes are dropped inside a sequence
    return;
  }
  if (byte == kDel) return;

  switch (state_) {
    case State::kEscape:
      if (byte == '[') {
        StartCsi();
      } else if (byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_') {
        state_ = State::kString;
      } else if (IsIntermediate(byte)) {
        state_ = State::kEscapeIntermediate;
      } else {
        if (byte == '7') actions.Act({AnsiAction::Kind::kSaveCursor});
        if (byte == '8') actions.Act({AnsiAction::Kind::kRestoreCursor});
        state_ = State::kGround;  // any other final byte: an escape we do not act on
      }
      return;
    case State::kEscapeIntermediate:
      if (!IsIntermediate(byte)) state_ = State::kGround;
      return;
    case State::kCsi:
      if (byte >= '0' && byte <= '9') {
        current_ = std::min((current_ < 0 ? 0 : current_) * 10 + (byte - '0'), kMaxParamValue);
      } else if (byte == ';') {
        FinishParam();
      } else if (IsFinal(byte)) {
        DispatchCsi(byte, actions);
        state_ = State::kGround;
      } else {
        // A private marker (<, =, >, ?), a sub-parameter (:) or an intermediate byte: a
        // sequence the console does not act on.
        state_ = State::kCsiIgnore;
      }
      return;
    case State::kCsiIgnore:
      if (IsFinal(byte)) state_ = State::kGround;
      return;
    case State::kGround:
    case State::kString:
      return;  // handled above
  }
}

void AnsiParser::DispatchCsi(uint8_t final_byte, AnsiActions& actions) {
  using Kind = AnsiAction::Kind;
  if (param_count_ > 0 || current_ >= 0) FinishParam();
  // An absent or empty field reads as `fallback`; counts and positions of 0 read as 1.
  auto param = [&](int index, int fallback) {
    const int value = index < param_count_ ? params_[index] : -1;
    return value < 0 ? fallback : value;
  };
  auto at_least_one = [&](int index) { return std::max(param(index, 1), 1); };

  AnsiAction action{Kind::kPrint};
  switch (final_byte) {
    case 'H':
    case 'f':
      action.kind = Kind::kCursorPosition;
      action.params = {at_least_one(0), at_least_one(1)};
      break;
    case 'A': action.kind = Kind::kCursorUp; action.params = {at_least_one(0)}; break;
    case 'B': action.kind = Kind::kCursorDown; action.params = {at_least_one(0)}; break;
    case 'C': action.kind = Kind::kCursorForward; action.params = {at_least_one(0)}; break;
    case 'D': action.kind = Kind::kCursorBack; action.params = {at_least_one(0)}; break;
    case 'm':
      action.kind = Kind::kSelectGraphic;
      for (int i = 0; i < param_count_; ++i) action.params.push_back(param(i, 0));
      break;
    case 'J': action.kind = Kind::kEraseDisplay; action.params = {param(0, 0)}; break;
    case 'K': action.kind = Kind::kEraseLine; action.params = {param(0, 0)}; break;
    case 's': action.kind = Kind::kSaveCursor; break;
    case 'u': action.kind = Kind::kRestoreCursor; break;
    case 'n': action.kind = Kind::kDeviceStatus; action.params = {param(0, 0)}; break;
    default: return;  // a sequence the console does not act on
  }
  actions.Act(action);
}

}  // namespace door
