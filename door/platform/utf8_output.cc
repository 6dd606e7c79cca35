#include "door/platform/utf8_output.h"

#include "door/screen/cp437.h"

namespace door {
namespace {

constexpr uint8_t kEsc = 27;

// The bytes a terminal acts on rather than draws.
bool IsTerminalControl(uint8_t byte) {
  switch (byte) {
    case 0:
    case 7:
    case 8:
    case 10:
    case 12:
    case 13:
    case kEsc:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string Utf8Output::Translate(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 2);
  for (char c : cp437) {
    const auto byte = static_cast<uint8_t>(c);
    // A sequence broken off by a byte no sequence holds ends there; the byte is text.
    if (state_ != State::kText && (byte < 0x20 || byte > 0x7E)) {
      state_ = State::kText;
    }
    switch (state_) {
      case State::kText:
        if (byte == kEsc) {
          state_ = State::kEscape;
          out.push_back(c);
        } else if (byte < 0x20 ? IsTerminalControl(byte) : byte < 0x7F) {
          out.push_back(c);
        } else {
          AppendUtf8(Cp437ToUnicode(byte), out);
        }
        break;
      case State::kEscape:
        // ESC [ opens a control sequence; any other byte after ESC ends a two-byte escape.
        state_ = byte == '[' ? State::kControlSequence : State::kText;
        out.push_back(c);
        break;
      case State::kControlSequence:
        // Parameters and intermediates up to the final byte (@ to ~) pass as they are.
        if (byte >= 0x40 && byte <= 0x7E) state_ = State::kText;
        out.push_back(c);
        break;
    }
  }
  return out;
}

}  // namespace door
