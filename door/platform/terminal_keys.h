#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "door/platform/clock.h"

namespace door {

// Turns the bytes a terminal sends for its keys into the kit's key texts: one byte for a
// character key (Enter 13, Backspace 8, Esc 27), or the byte 0 and a PC scan code for an
// extended key (arrows, Home, F1-F10, Alt with a letter). Knows both the xterm forms
// (ESC O P, ESC [ 1 5 ~, ESC [ A) and the Linux console's (ESC [ [ A). Characters typed as
// UTF-8 arrive as their CP437 bytes.
//
// An ESC that may begin a sequence is held until the rest arrives or kEscapeWait passes, so
// a lone Esc key is told from the start of an arrow key that arrived in two reads.
class TerminalKeyDecoder {
 public:
  static constexpr Duration kEscapeWait = std::chrono::milliseconds(100);
  static constexpr size_t kLongestSequence = 32;  // anything longer is garbage and dropped

  // Adds bytes the terminal sent at `now`.
  void Feed(std::string_view bytes, TimePoint now);
  // The next complete key, resolving a held sequence whose wait has passed.
  std::optional<std::string> Next(TimePoint now);
  // True when Next(now) gives a key.
  bool HasKey(TimePoint now) const {
    return !keys_.empty() || (!held_.empty() && now >= held_since_ + kEscapeWait);
  }
  // When a held sequence resolves; none when nothing is held.
  std::optional<TimePoint> Deadline() const;
  // Forgets every key and any half-read sequence.
  void Clear();

 private:
  // Decodes what can be decoded from held_; at_deadline resolves what is left.
  void Decode(bool at_deadline);
  // Decodes a sequence that starts with ESC at the front of held_: returns the bytes it
  // used, or 0 when it is not complete yet.
  size_t DecodeEscape(bool at_deadline);
  size_t DecodeUtf8(bool at_deadline);
  void Emit(std::string key) { keys_.push_back(std::move(key)); }
  void EmitExtended(int scan_code);

  std::string held_;  // bytes not yet decoded
  TimePoint held_since_{};
  std::deque<std::string> keys_;
};

}  // namespace door
