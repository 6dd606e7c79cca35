#pragma once

// Keys as a door reads them one at a time (Face::ReadKey): a named key or a character.

#include <chrono>
#include <cstdint>
#include <string_view>

namespace door {

// The keys a door can tell apart. Terminals send most of them as escape sequences; the kit's
// decoder knows the forms of xterm, VT100/VT220, PuTTY, rxvt, the Linux console and ANSI-BBS
// terminals. kCharacter is any other key: a character of the door's text (CP437).
enum class KeyName : uint8_t {
  kCharacter,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kInsert, kDelete, kPageUp, kPageDown,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kEsc, kEnter, kBackspace, kTab,
};

// The key's name as a text ("Up", "F10", "Page Down"), for logs and tests.
std::string_view KeyNameText(KeyName name);

struct Key {
  KeyName name = KeyName::kCharacter;
  // The character for kCharacter: a CP437 byte, also for a UTF-8 caller's character (one
  // without a CP437 form reads as '?'); the control byte as typed for Ctrl keys. 13, 8, 9 and
  // 27 for Enter, Backspace, Tab and Esc.
  uint8_t character = 0;
  bool from_sysop = false;  // typed at the local keyboard
  bool operator==(const Key&) const = default;
};

// How a key read ended.
enum class KeyEnd {
  kKey,        // `key` is the key
  kTimedOut,   // no key within the time-out
  kCallEnded,  // the call is ending and nobody is left to type
};

struct KeyRead {
  KeyEnd end = KeyEnd::kKey;
  Key key;
};

}  // namespace door
