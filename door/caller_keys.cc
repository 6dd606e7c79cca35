#include "door/caller_keys.h"

#include "door/key_names.h"

namespace door {
namespace {

constexpr uint8_t kEsc = 0x1b;

bool IsFinal(uint8_t byte) { return byte >= 0x40 && byte <= 0x7e; }
// Bytes that end a sequence early: a control, DEL or a byte beyond ASCII is a key of its own.
bool BreaksSequence(uint8_t byte) { return byte < 0x20 || byte >= 0x7f; }

// The final bytes of what a door writes and a terminal never sends for a key: colours, cursor
// places, clearing the screen, the request for the cursor's place. (Mouse reports end in "m"
// too, but only after "<", and the door never asks for them; ESC [ K is End on some terminals.)
bool IsDoorOutputFinal(uint8_t final_byte, uint8_t marker) {
  switch (final_byte) {
    case 'm': return marker != '<';
    case 'f':
    case 'J':
    case 'n': return true;
    default: return false;
  }
}

}  // namespace

void CallerKeyDecoder::Feed(uint8_t byte, TimePoint now) {
  echoing_ = now < echo_until_;
  if (echoing_) echo_until_ = now + kEchoQuiet;
  if (state_ == State::kText || byte == kEsc) sequence_.clear();
  if (sequence_.size() < 32) sequence_.push_back(static_cast<char>(byte));
  if (state_ != State::kText && byte == kEsc) {
    if (state_ == State::kEscape) Key(kEsc);  // ESC ESC
    Hold(State::kEscape, now);  // a sequence broken off by a new one is dropped
    return;
  }
  switch (state_) {
    case State::kText:
      if (byte == kEsc) {
        after_cr_ = false;
        Hold(State::kEscape, now);
      } else {
        Text(byte);
      }
      return;
    case State::kEscape:
      if (byte == '[') {
        csi_marker_ = 0;
        Hold(State::kCsiFirst, now);
      } else if (byte == 'O') {
        Hold(State::kSs3, now);
      } else {
        // Esc and then a key that starts nothing: both arrive.
        Key(kEsc);
        state_ = State::kText;
        Text(byte);
      }
      return;
    case State::kCsiFirst:
      if (byte == '[') {  // the Linux console's F1-F5: ESC [ [ A to E
        Hold(State::kLinuxFunction, now);
        return;
      }
      if (byte >= '<' && byte <= '?') csi_marker_ = byte;
      [[fallthrough]];
    case State::kCsi:
      if (BreaksSequence(byte)) break;
      // Parameters and intermediates go on; a final byte ends it, and so does "$" (rxvt's
      // shifted keys, ESC [ 2 $, end with it and nothing after).
      if (IsFinal(byte) || byte == '$') {
        state_ = State::kText;
        if (IsDoorOutputFinal(byte, csi_marker_)) EchoSeen(now);
        Completed();
      } else {
        Hold(State::kCsi, now);
      }
      return;
    case State::kSs3:
      if (BreaksSequence(byte)) break;
      if ((byte >= '0' && byte <= '9') || byte == ';') {
        Hold(State::kSs3, now);  // a modifier, as in ESC O 5 A
      } else {
        state_ = State::kText;
        Completed();
      }
      return;
    case State::kLinuxFunction:
      if (BreaksSequence(byte)) break;
      state_ = State::kText;
      Completed();
      return;
  }
  // Broken off by a byte that cannot be in it: the sequence is dropped, the byte is a key.
  state_ = State::kText;
  Text(byte);
}

void CallerKeyDecoder::Text(uint8_t byte) {
  const bool after_cr = after_cr_;
  after_cr_ = byte == '\r';
  switch (byte) {
    case '\r':
      Key('\r');
      return;
    case '\n':
      if (!after_cr) Key('\r');  // a bare LF is Enter; CR LF is one Enter
      return;
    case '\0':
      return;  // no key: CR NUL is one Enter, and a NUL alone means nothing
    case 0x7f:
    case '\b':
      Key('\b');  // most terminals send DEL for their Backspace key
      return;
    default:
      Key(byte);
  }
}

void CallerKeyDecoder::Key(uint8_t key) {
  if (!echoing_) keys_.push_back(static_cast<char>(key));
}

// The door's own output is coming back: what it brings, and the keys it has given so far, were
// never typed. It is dropped until the line has been quiet a while.
void CallerKeyDecoder::EchoSeen(TimePoint now) {
  echoing_ = true;
  echo_until_ = now + kEchoQuiet;
  keys_.clear();
  names_.clear();
}

void CallerKeyDecoder::Expire(TimePoint now) {
  if (state_ == State::kText || now < held_since_ + kSequenceWait) return;
  if (state_ == State::kEscape) {
    echoing_ = now < echo_until_;
    Key(kEsc);  // a lone Esc
  }
  state_ = State::kText;  // anything else held was a sequence cut short: dropped
}

std::optional<uint8_t> CallerKeyDecoder::Next() {
  const std::optional<Decoded> key = NextKey();
  if (!key) return std::nullopt;
  return key->byte;
}

std::optional<CallerKeyDecoder::Decoded> CallerKeyDecoder::NextKey() {
  if (keys_.empty()) return std::nullopt;
  Decoded key{static_cast<uint8_t>(keys_.front())};
  keys_.erase(0, 1);
  if (key.byte == 0 && !names_.empty()) {
    key.name = static_cast<KeyName>(names_.front());
    names_.erase(0, 1);
  }
  return key;
}

void CallerKeyDecoder::Completed() {
  if (!named_keys_ || echoing_) return;  // what an echoing line brings was never typed
  const KeyName name = SequenceKeyName(sequence_);
  if (name == KeyName::kCharacter) return;
  keys_.push_back('\0');
  names_.push_back(static_cast<char>(name));
}

std::optional<TimePoint> CallerKeyDecoder::Deadline() const {
  if (state_ == State::kText) return std::nullopt;
  return held_since_ + kSequenceWait;
}

}  // namespace door
