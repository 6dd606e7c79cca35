// Keys one at a time: a named key (the arrows, the editing and function keys, Esc, Enter,
// Backspace, Tab) or a character, read from the caller's decoded bytes or the sysop's
// keyboard, with a time-out in milliseconds. The waiting is Input's: the limits, the carrier
// and the sysop's keys keep working while a door waits for a key.

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "door/call_end.h"
#include "door/call_time.h"
#include "door/caller_screen.h"
#include "door/input_line.h"
#include "door/screen/cp437.h"

namespace door {
namespace {

Key KeyOfByte(uint8_t byte, bool from_sysop) {
  Key key{KeyName::kCharacter, byte, from_sysop};
  switch (byte) {
    case 13: key.name = KeyName::kEnter; break;
    case 8: key.name = KeyName::kBackspace; break;
    case 9: key.name = KeyName::kTab; break;
    case 27: key.name = KeyName::kEsc; break;
    default: break;
  }
  return key;
}

// The number of continuation bytes a UTF-8 lead byte announces; -1 for a byte that starts
// no character (a continuation byte alone, or a byte UTF-8 never uses).
int ContinuationBytes(uint8_t lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return 1;
  if (lead >= 0xe0 && lead <= 0xef) return 2;
  if (lead >= 0xf0 && lead <= 0xf4) return 3;
  return -1;
}

}  // namespace

bool InputLine::KeepWaiting() {
  end_.DeliverEvents();
  CheckTimeLimits();
  if (time_.TimeFieldsDue()) events_.status_due();
  CallerLine& line = platform_.line;
  if (line.CarrierGone()) {
    if (!call_.LocalMode) {
      if (!end_.InProgress()) end_.CarrierLost();
      return false;
    }
    line.CloseLine();  // nothing is sent to a line in local mode
  }
  return true;
}

std::optional<Key> InputLine::CallerKey(TimePoint now) {
  ReadCallerBytes(now);
  const std::optional<CallerKeyDecoder::Decoded> decoded = caller_keys_.NextKey();
  if (!decoded) return std::nullopt;
  if (decoded->byte == 0) return Key{decoded->name};
  const uint8_t lead = decoded->byte;
  if (lead < 0x80 || !Utf8Caller()) return KeyOfByte(lead, false);
  // A UTF-8 caller's character: its bytes arrive together, as the terminal sends them.
  const int more = ContinuationBytes(lead);
  if (more < 0) return Key{KeyName::kCharacter, '?'};
  char32_t code_point = lead & (0x3f >> more);
  for (int n = 0; n < more; ++n) {
    std::optional<uint8_t> next = caller_keys_.Peek();
    if (!next) {
      ReadCallerBytes(now);
      next = caller_keys_.Peek();
    }
    if (!next || (*next & 0xc0) != 0x80) return Key{KeyName::kCharacter, '?'};
    caller_keys_.Next();
    code_point = (code_point << 6) | (*next & 0x3f);
  }
  return Key{KeyName::kCharacter, UnicodeToCp437(code_point).value_or('?')};
}

KeyRead InputLine::ReadKey(std::chrono::milliseconds time_out) {
  caller_keys_.SetNamedKeys(true);  // from now on sequences are keys; Input still drops them
  screen_.SetCursorVisible(true);
  const TimePoint start = platform_.clock.Monotonic();
  last_activity_ = start;
  const TimePoint deadline = time_out.count() <= 0 ? TimePoint::max() : start + time_out;
  for (;;) {
    if (!KeepWaiting()) return {KeyEnd::kCallEnded, {}};
    const TimePoint now = platform_.clock.Monotonic();
    if (!call_.LocalMode) {
      if (const std::optional<Key> key = CallerKey(now)) {
        last_activity_ = now;
        last_key_code_ = key->character;
        return {KeyEnd::kKey, *key};
      }
    } else if (platform_.line.ByteWaiting()) {
      platform_.line.PurgeInput();
    }
    const std::optional<std::string> local = platform_.console.ReadKey();
    if (local) {
      last_activity_ = now;
      const int code = KeyCodeOf(*local);
      last_key_code_ = static_cast<int16_t>(code);
      if (local->size() == 1) {
        const uint8_t byte = static_cast<uint8_t>((*local)[0]);
        return {KeyEnd::kKey, KeyOfByte(byte == 0x7f ? 8 : byte, true)};
      }
      events_.sysop_key(code);  // the sysop's own keys: time, level, chat, ...
      continue;
    }
    if (now >= deadline) return {KeyEnd::kTimedOut, {}};
    if (!caller_keys_.HasKey()) {
      output_.FlushOutput();
      const WakeReason reason = platform_.waiter.WaitUntil(NextInputDeadline(deadline), true);
      if (reason == WakeReason::kSignal && end_.InProgress()) return {KeyEnd::kCallEnded, {}};
    }
  }
}

bool InputLine::KeyWaiting() {
  if (!call_.LocalMode) {
    ReadCallerBytes(platform_.clock.Monotonic());
    if (caller_keys_.HasKey()) return true;
  }
  platform_.console.Pump();
  return platform_.console.HasPendingKey();
}

}  // namespace door
