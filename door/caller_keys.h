#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "door/keys_face.h"
#include "door/platform/clock.h"

namespace door {

// Reads the caller's byte stream as the keys of a terminal. Whatever the terminal, its
// Backspace (DEL or BS) becomes 8 and its Enter (CR, CR LF, CR NUL, or a bare LF) one 13.
// The escape sequences terminals send for their cursor, editing and function keys (CSI:
// ESC [ ... final, SS3: ESC O final, the Linux console's ESC [ [ A, rxvt's ESC [ 2 $) are
// read as one unit and give no key at all, so none of their bytes is ever typed.
//
// An ESC is held until the next byte tells what it starts; when the line stays quiet for
// kSequenceWait it is a lone Esc key. A sequence whose next byte does not come within
// kSequenceWait was cut short (line noise) and is dropped whole, so the caller's typing
// after it is not swallowed.
//
// C1 introducers (the single bytes 9Bh and 8Fh) are not sequences here: they are CP437
// characters, and the continuation bytes of UTF-8 text as well.
//
// A sequence that only a door writes (a colour, a cursor place, an erase) means the line is
// sending the door's own output back: it and everything after it give no key until the line
// has been quiet for kEchoQuiet, so an echoing line never types the door's screens back at it.
class CallerKeyDecoder {
 public:
  static constexpr Duration kSequenceWait = std::chrono::milliseconds(250);
  static constexpr Duration kEchoQuiet = std::chrono::milliseconds(250);

  // Takes one byte of the caller's, read at `now`.
  void Feed(uint8_t byte, TimePoint now);
  // Ends a held ESC or a stalled sequence once its wait has passed; call it when the line
  // has nothing more waiting (bytes already received belong with what is held).
  void Expire(TimePoint now);
  // The next key: a character, 8, 13, 27 (a lone Esc) or another control byte as sent. With
  // named keys on, a sequence's key is a 0 here, named by NextKey.
  std::optional<uint8_t> Next();
  // Sequences become named keys (Face::ReadKey) rather than nothing, from the next one on.
  void SetNamedKeys(bool on) { named_keys_ = on; }
  struct Decoded {
    uint8_t byte = 0;                       // as Next gives it
    KeyName name = KeyName::kCharacter;     // for a byte of 0: the sequence's key
  };
  std::optional<Decoded> NextKey();
  std::optional<uint8_t> Peek() const {
    if (keys_.empty()) return std::nullopt;
    return static_cast<uint8_t>(keys_.front());
  }
  bool HasKey() const { return !keys_.empty(); }
  // When Expire must be called; none when nothing is held.
  std::optional<TimePoint> Deadline() const;
  // Drops the keys not yet taken. A sequence half read stays held, so that its rest, when
  // it comes, is still known for what it is.
  void DropKeys() {
    keys_.clear();
    names_.clear();
  }

 private:
  enum class State { kText, kEscape, kCsi, kCsiFirst, kLinuxFunction, kSs3 };

  void Text(uint8_t byte);
  void Key(uint8_t key);  // a decoded key, unless the door's output is coming back
  void EchoSeen(TimePoint now);
  // A sequence is complete: with named keys on, its key is queued when it names one.
  void Completed();
  void Hold(State state, TimePoint now) {
    state_ = state;
    held_since_ = now;
  }

  State state_ = State::kText;
  TimePoint held_since_{};  // when the last byte of what is held came
  bool after_cr_ = false;   // the last byte was a CR: an LF or NUL now belongs to it
  std::string keys_;        // decoded keys, oldest first (a held ESC can release two at once)
  uint8_t csi_marker_ = 0;  // the private marker (< = > ?) of the CSI being read, if any
  TimePoint echo_until_{};  // the door's output is coming back until then
  bool echoing_ = false;    // the byte being fed is part of it
  bool named_keys_ = false;
  std::string sequence_;    // the sequence being read, from its ESC (for its name)
  std::string names_;       // the KeyName of each 0 in keys_, oldest first
};

}  // namespace door
