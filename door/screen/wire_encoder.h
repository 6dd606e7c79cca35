#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace door {

// What goes out to an ANSI caller. The kit composes every write in its full form: an absolute
// cursor position, a whole SGR sequence, the text, ESC [0m. The caller's terminal already
// holds most of that, so the encoder follows the terminal's cursor and colours and sends only
// what it lacks, in the shortest form: a cursor move or a colour change is held back until a
// character, an erase or a line end needs it, and then sent from where the terminal is.
//
// The terminal shows the same cells as under the full form, byte for byte of its text. What
// the encoder cannot follow (an unknown sequence, a control byte other than CR, LF, BS and
// BEL, text running past column 80, the start of the call) leaves the cursor or the colours
// unknown, and the next move or colour goes out whole again.
class WireEncoder {
 public:
  // Rewrites a piece of the full-form stream; the result is appended to `out`.
  void Encode(std::string_view bytes, std::string& out);
  // The door is about to wait: the cursor move still held back goes out, so that the caller's
  // cursor stands where the door's does.
  void Settle(std::string& out);
  // Something the encoder did not see may have written to the terminal: assume nothing.
  void Forget();

 private:
  struct Position {
    int row = 1;
    int column = 1;
    bool operator==(const Position&) const = default;
  };
  // The SGR state the door's sequences use: bold, blink, and the eight colours of each side
  // (-1: the terminal's default, as after ESC [0m).
  struct Pen {
    bool bold = false;
    bool blink = false;
    int8_t foreground = -1;
    int8_t background = -1;
    bool operator==(const Pen&) const = default;
  };

  void Byte(uint8_t byte, std::string& out);
  // Takes a CSI sequence at the start of `bytes` when it ends within them; the bytes taken,
  // 0 when there is none.
  size_t WholeSequence(std::string_view bytes, std::string& out);
  void Sequence(char final_byte, std::string& out);
  void Graphics(std::string& out);
  // Sends the held-back move, then (for bytes whose look depends on it) the colours.
  void PlaceCursor(std::string& out);
  void MatchPen(std::string& out);
  void Passthrough(std::string& out);
  static void MoveText(const std::optional<Position>& from, Position to, std::string& out);
  static void PenText(const std::optional<Pen>& from, const Pen& to, std::string& out);

  // Parsing: a sequence may arrive split across two pieces.
  enum class State : uint8_t { kText, kEscape, kCsi };
  State state_ = State::kText;
  std::string sequence_;  // the sequence being read, from its ESC

  std::optional<Position> cursor_;   // where the terminal's cursor is, when known
  std::optional<Position> wanted_;   // a move the door asked for and the terminal still lacks
  std::optional<Pen> pen_;           // the terminal's colours, when known
  std::optional<Pen> wanted_pen_;    // the colours the door's stream has set by now
};

}  // namespace door
