#include "door/platform/terminal_keys.h"

#include "door/screen/cp437.h"

namespace door {
namespace {

constexpr char kEsc = '\x1b';

// PC scan codes of the extended keys.
constexpr int kF1 = 0x3B, kF6 = 0x40, kF11 = 0x85, kF12 = 0x86;
constexpr int kHome = 0x47, kUp = 0x48, kPageUp = 0x49, kLeft = 0x4B, kRight = 0x4D;
constexpr int kEnd = 0x4F, kDown = 0x50, kPageDown = 0x51, kInsert = 0x52, kDelete = 0x53;

// The PC scan code of each letter key, a to z, for Alt with that letter.
constexpr int kLetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
int LetterScanCode(char c) { return kLetterScanCodes[(c | 0x20) - 'a']; }

// The key of a final letter shared by ESC [ and ESC O: arrows, Home, End, F1-F4.
int ScanCodeOfFinal(char final_byte) {
  switch (final_byte) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return kF1;
    case 'Q': return kF1 + 1;
    case 'R': return kF1 + 2;
    case 'S': return kF1 + 3;
    default: return 0;
  }
}

// The key of ESC [ n ~ (xterm, rxvt and the Linux console).
int ScanCodeOfTilde(int number) {
  switch (number) {
    case 1: case 7: return kHome;
    case 2: return kInsert;
    case 3: return kDelete;
    case 4: case 8: return kEnd;
    case 5: return kPageUp;
    case 6: return kPageDown;
    case 11: case 12: case 13: case 14: case 15: return kF1 + (number - 11);
    case 17: case 18: case 19: case 20: case 21: return kF6 + (number - 17);
    case 23: return kF11;
    case 24: return kF12;
    default: return 0;
  }
}

}  // namespace

void TerminalKeyDecoder::Feed(std::string_view bytes, TimePoint now) {
  if (bytes.empty()) return;
  const size_t held_before = held_.size();
  held_.append(bytes);
  Decode(false);
  // What is still held began in this read unless it is what was held before.
  if (held_before == 0 || held_.size() < held_before + bytes.size()) held_since_ = now;
}

std::optional<std::string> TerminalKeyDecoder::Next(TimePoint now) {
  if (keys_.empty() && !held_.empty() && now >= held_since_ + kEscapeWait) Decode(true);
  if (keys_.empty()) return std::nullopt;
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::optional<TimePoint> TerminalKeyDecoder::Deadline() const {
  if (held_.empty()) return std::nullopt;
  return held_since_ + kEscapeWait;
}

void TerminalKeyDecoder::Clear() {
  held_.clear();
  keys_.clear();
}

void TerminalKeyDecoder::EmitExtended(int scan_code) {
  if (scan_code != 0) Emit(std::string{'\0', static_cast<char>(scan_code)});
}

void TerminalKeyDecoder::Decode(bool at_deadline) {
  size_t used = 0;
  while (used < held_.size()) {
    const char byte = held_[used];
    size_t length = 1;
    if (byte == kEsc || static_cast<uint8_t>(byte) >= 0x80) {
      held_.erase(0, used);
      used = 0;
      length = byte == kEsc ? DecodeEscape(at_deadline) : DecodeUtf8(at_deadline);
      if (length == 0) break;
    } else if (byte == '\r' || byte == '\n') {
      Emit("\r");
    } else if (byte == '\x7f' || byte == '\b') {
      Emit("\b");  // most terminals send DEL for their backspace key
    } else if (byte != '\0') {
      Emit(std::string(1, byte));
    }
    used += length;
  }
  held_.erase(0, used);
}

size_t TerminalKeyDecoder::DecodeEscape(bool at_deadline) {
  const std::string_view s = held_;
  // Too short to tell yet: wait for more, or at the deadline take what there is.
  auto incomplete = [&](size_t length_at_deadline) -> size_t {
    if (s.size() >= kLongestSequence) return s.size();
    return at_deadline ? length_at_deadline : 0;
  };
  if (s.size() < 2) {
    if (!at_deadline) return 0;
    Emit("\x1b");  // a lone Esc
    return 1;
  }
  const char second = s[1];

  if (second == '[') {
    if (s.size() < 3) return incomplete(2);
    if (s[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A to E
      if (s.size() < 4) return incomplete(3);
      if (s[3] >= 'A' && s[3] <= 'E') EmitExtended(kF1 + (s[3] - 'A'));
      return 4;
    }
    size_t i = 2;
    int first_number = -1;
    bool first_done = false;
    for (; i < s.size(); ++i) {
      if (i == kLongestSequence) return i;  // no key is this long: garbage, dropped
      const auto c = static_cast<uint8_t>(s[i]);
      if (c >= '0' && c <= '9' && !first_done) {
        first_number = (first_number < 0 ? 0 : first_number) * 10 + (c - '0');
        if (first_number > 9999) first_number = 9999;
      } else if (c == ';') {
        first_done = true;
      } else if (c >= 0x40 && c <= 0x7E) {
        break;
      } else if (c < 0x20 || c >= 0x7F) {
        return i;  // broken off: drop it, the byte is a key of its own
      }
    }
    if (i == s.size()) return incomplete(s.size());
    const char final_byte = s[i];
    EmitExtended(final_byte == '~' ? ScanCodeOfTilde(first_number) : ScanCodeOfFinal(final_byte));
    return i + 1;
  }

  if (second == 'O') {
    if (s.size() < 3) {
      if (!at_deadline && s.size() < kLongestSequence) return 0;
      EmitExtended(LetterScanCode('O'));  // ESC O and nothing after it: Alt-O
      return 2;
    }
    size_t i = 2;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;  // modifiers
    if (i == s.size()) return incomplete(s.size());
    EmitExtended(ScanCodeOfFinal(s[i]));
    return i + 1;
  }

  if (IsLetter(second)) {
    EmitExtended(LetterScanCode(second));
    return 2;
  }
  // ESC ESC, or ESC and a key with no Alt form: an Esc, then the next byte on its own.
  Emit("\x1b");
  return 1;
}

size_t TerminalKeyDecoder::DecodeUtf8(bool at_deadline) {
  const std::string_view s = held_;
  const auto lead = static_cast<uint8_t>(s[0]);
  const size_t length = lead >= 0xF0 && lead <= 0xF7 ? 4
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xC2 && lead <= 0xDF ? 2
                                                       : 0;
  if (length == 0) return 1;  // a stray continuation or an impossible lead byte: dropped
  if (s.size() < length) return at_deadline ? s.size() : 0;
  char32_t code_point = lead & (0xFF >> (length + 1));
  for (size_t i = 1; i < length; ++i) {
    const auto c = static_cast<uint8_t>(s[i]);
    if ((c & 0xC0) != 0x80) return 1;
    code_point = (code_point << 6) | (c & 0x3F);
  }
  const std::optional<uint8_t> byte = UnicodeToCp437(code_point);
  // Only characters beyond ASCII: a control glyph typed this way is not a control key.
  if (byte && *byte >= 0x80) Emit(std::string(1, static_cast<char>(*byte)));
  return length;
}

}  // namespace door
