#include "door/screen/wire_encoder.h"

#include <algorithm>
#include <charconv>

namespace door {
namespace {

// The caller's usable screen: the door positions nothing outside it, and a terminal may have
// as few as 24 rows, so a move or a line end beyond row 23 leaves the row unknown.
constexpr int kRows = 23;
constexpr int kColumns = 80;
// Longer than any sequence the door writes: a run-away one goes out as it is.
constexpr size_t kLongestSequence = 64;

bool IsPrintable(uint8_t byte) { return byte >= 32 && byte != 127; }

// The PC shows a glyph for every byte below 32, but a terminal of today takes it for a control
// byte and shows nothing, and so does a BBS that decodes the door's CP437 for a UTF-8 caller.
// Those that a terminal otherwise ignores go out behind a printable look-alike: the look-alike,
// a step back, the glyph. A PC terminal draws the glyph over the look-alike; any other keeps
// the look-alike. (Tab, the line feeds, the shifts and flow control are not among them: sent
// as they are, their meaning would move the cursor, change the character set or stop the
// line.) 0: not one of them.
uint8_t LookAlike(uint8_t byte) {
  switch (byte) {
    case 0x01: return 'o';   // smiling face
    case 0x02: return 'o';   // smiling face, filled
    case 0x03: return 'v';   // heart
    case 0x04: return 0xFE;  // diamond: a small square
    case 0x05: return '+';   // club
    case 0x06: return '^';   // spade
    case 0x10: return '>';   // pointer right
    case 0x12: return 0xB3;  // arrow up and down: a vertical line
    case 0x14: return 'P';   // pilcrow
    case 0x15: return 'S';   // section
    case 0x16: return 0xDC;  // thick bar: a lower half block
    case 0x17: return 0xB3;  // arrow up and down with base
    case 0x18: return '^';   // arrow up
    case 0x19: return 'v';   // arrow down
    case 0x1A: return '>';   // arrow right
    case 0x1C: return 0xC0;  // right angle
    case 0x1D: return '-';   // arrow left and right
    case 0x1E: return '^';   // triangle up
    case 0x1F: return 'v';   // triangle down
    default: return 0;
  }
}

// The numbers of a CSI sequence's parameters, without a heap: a sequence the encoder
// follows is at most kLongestSequence bytes and so has fewer fields than that.
struct Parameters {
  static constexpr size_t kMost = kLongestSequence;
  int values[kMost];  // the first `count` are set
  size_t count = 0;
  bool empty() const { return count == 0; }
};

// False when the body has anything but digits and semicolons (a private marker, an
// intermediate byte).
bool ParseParameters(std::string_view body, Parameters& parameters) {
  parameters.count = 0;
  int value = 0;
  bool any = false;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      value = std::min(value * 10 + (c - '0'), 32767);
      any = true;
    } else if (c == ';') {
      if (parameters.count == Parameters::kMost) return false;
      parameters.values[parameters.count++] = value;
      value = 0;
      any = true;
    } else {
      return false;
    }
  }
  if (any) {
    if (parameters.count == Parameters::kMost) return false;
    parameters.values[parameters.count++] = value;
  }
  return true;
}

int Parameter(const Parameters& parameters, size_t index) {
  return index < parameters.count && parameters.values[index] > 0 ? parameters.values[index] : 1;
}

// A few bytes of a cursor move, put together without the heap.
class MoveBytes {
 public:
  void Add(char c) {
    if (size_ < sizeof bytes_) bytes_[size_++] = c;
  }
  void Add(std::string_view text) {
    for (char c : text) Add(c);
  }
  void AddNumber(int value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    Add(std::string_view(digits, static_cast<size_t>(end - digits)));
  }
  // A relative move of `count` cells: ESC [ n and the direction, the 1 left out.
  void AddCount(int count, char final_byte) {
    Add("\x1b[");
    if (count != 1) AddNumber(count);
    Add(final_byte);
  }
  size_t size() const { return size_; }
  std::string_view View() const { return std::string_view(bytes_, size_); }

 private:
  char bytes_[32];  // the longest move is two counts of five digits
  size_t size_ = 0;
};

}  // namespace

void WireEncoder::Forget() {
  cursor_.reset();
  pen_.reset();
}

void WireEncoder::Encode(std::string_view bytes, std::string& out) {
  size_t at = 0;
  while (at < bytes.size()) {
    if (state_ == State::kText) {
      // A run of characters goes out in one piece.
      size_t end = at;
      while (end < bytes.size() && IsPrintable(static_cast<uint8_t>(bytes[end]))) ++end;
      if (end > at) {
        PlaceCursor(out);
        MatchPen(out);
        out.append(bytes.substr(at, end - at));
        if (cursor_) {
          const size_t column = static_cast<size_t>(cursor_->column) + (end - at);
          // Past column 80 the terminal waits to wrap, or has wrapped: it is not known where.
          if (column > kColumns) cursor_.reset();
          else cursor_->column = static_cast<int>(column);
        }
        at = end;
        continue;
      }
      // A sequence whole in this piece is taken in one step, as byte by byte it would be.
      if (const size_t taken = WholeSequence(bytes.substr(at), out); taken > 0) {
        at += taken;
        continue;
      }
    }
    Byte(static_cast<uint8_t>(bytes[at]), out);
    ++at;
  }
}

size_t WireEncoder::WholeSequence(std::string_view bytes, std::string& out) {
  if (bytes.size() < 3 || bytes[0] != '\x1b' || bytes[1] != '[') return 0;
  for (size_t at = 2; at < bytes.size(); ++at) {
    const auto byte = static_cast<uint8_t>(bytes[at]);
    const bool final_byte = byte >= 0x40 && byte <= 0x7e;
    if (!final_byte && at + 1 <= kLongestSequence) continue;
    sequence_.assign(bytes.substr(0, at + 1));
    if (final_byte) {
      Sequence(static_cast<char>(byte), out);
    } else {
      Passthrough(out);  // a run-away sequence goes out as it is
    }
    return at + 1;
  }
  return 0;  // cut by the end of the piece: read on byte by byte
}

void WireEncoder::Byte(uint8_t byte, std::string& out) {
  switch (state_) {
    case State::kText:
      break;
    case State::kEscape:
      sequence_ += static_cast<char>(byte);
      if (byte == '[') {
        state_ = State::kCsi;
      } else {
        // Not a sequence the door writes: it goes out as it came, and nothing is known after.
        Passthrough(out);
      }
      return;
    case State::kCsi:
      sequence_ += static_cast<char>(byte);
      if (byte >= 0x40 && byte <= 0x7e) {
        Sequence(static_cast<char>(byte), out);
      } else if (sequence_.size() > kLongestSequence) {
        Passthrough(out);
      }
      return;
  }

  switch (byte) {
    case 0x1b:
      state_ = State::kEscape;
      sequence_.assign(1, '\x1b');
      return;
    case '\a':
      out += '\a';
      return;
    case '\r':
      PlaceCursor(out);
      out += '\r';
      if (cursor_) cursor_->column = 1;
      return;
    case '\n':
      PlaceCursor(out);
      // A line end at the bottom scrolls, and the new line takes the current background.
      if (!cursor_ || cursor_->row >= kRows) MatchPen(out);
      out += '\n';
      if (cursor_ && cursor_->row < kRows) ++cursor_->row;
      else cursor_.reset();
      return;
    case '\b':
      PlaceCursor(out);
      out += '\b';
      if (cursor_) cursor_->column = std::max(1, cursor_->column - 1);
      return;
    default:
      PlaceCursor(out);
      MatchPen(out);
      if (const uint8_t look_alike = LookAlike(byte);
          look_alike != 0 && cursor_ && cursor_->column < kColumns) {
        out += static_cast<char>(look_alike);
        out += '\b';
        out += static_cast<char>(byte);
        // The terminal is on the glyph's cell or the next: the next write says where it goes.
        wanted_ = Position{cursor_->row, cursor_->column + 1};
        cursor_.reset();
        return;
      }
      out += static_cast<char>(byte);
      cursor_.reset();
      return;
  }
}

void WireEncoder::Passthrough(std::string& out) {
  PlaceCursor(out);
  MatchPen(out);
  out += sequence_;
  sequence_.clear();
  state_ = State::kText;
  cursor_.reset();
  pen_.reset();
  wanted_pen_.reset();
}

void WireEncoder::Sequence(char final_byte, std::string& out) {
  Parameters values;
  const std::string_view body = std::string_view(sequence_).substr(2, sequence_.size() - 3);
  if (!ParseParameters(body, values)) {
    Passthrough(out);
    return;
  }
  switch (final_byte) {
    case 'H':
    case 'f':
      wanted_ = Position{Parameter(values, 0), Parameter(values, 1)};
      break;
    case 'm': {
      // Applies the sequence to the colours the door's stream has set; only what the door's
      // own sequences use is followed.
      std::optional<Pen> pen = wanted_pen_;
      bool followed = true;
      if (values.empty()) values.values[values.count++] = 0;
      for (size_t index = 0; index < values.count; ++index) {
        const int value = values.values[index];
        if (value == 0) {
          pen = Pen{};
        } else if (!pen) {
          followed = false;  // the start of the call: the rest of the pen is the terminal's
        } else if (value == 1) {
          pen->bold = true;
        } else if (value == 5) {
          pen->blink = true;
        } else if (value >= 30 && value <= 37) {
          pen->foreground = static_cast<int8_t>(value - 30);
        } else if (value >= 40 && value <= 47) {
          pen->background = static_cast<int8_t>(value - 40);
        } else {
          followed = false;
        }
      }
      if (followed && pen) {
        wanted_pen_ = pen;  // sent when something needs it
        break;
      }
      // Sent as it is: from here the terminal's colours are whatever the sequence made them.
      MatchPen(out);
      out += sequence_;
      pen_.reset();
      wanted_pen_.reset();
      break;
    }
    case 'A':
    case 'B':
    case 'C':
    case 'D': {
      // A relative move (the game's pictures skip unpainted cells so) is a move like any
      // other when the encoder knows where it starts; a terminal stops it at the edges.
      const std::optional<Position> from = wanted_ ? wanted_ : cursor_;
      const int count = Parameter(values, 0);
      if (from) {
        Position to = *from;
        if (final_byte == 'A') to.row = std::max(1, to.row - count);
        if (final_byte == 'B') to.row += count;
        if (final_byte == 'C') to.column = std::min(kColumns, to.column + count);
        if (final_byte == 'D') to.column = std::max(1, to.column - count);
        if (to.row <= kRows) {
          wanted_ = to;
          break;
        }
      }
      PlaceCursor(out);
      out += sequence_;
      cursor_.reset();
      break;
    }
    case 'K':  // erases from the cursor in the current background; the cursor stays
      PlaceCursor(out);
      MatchPen(out);
      out += sequence_;
      break;
    case 'n':  // a report of the cursor's place
      PlaceCursor(out);
      out += sequence_;
      break;
    default:  // ESC [2J among them: some terminals home the cursor, some do not
      PlaceCursor(out);
      MatchPen(out);
      out += sequence_;
      cursor_.reset();
      break;
  }
  sequence_.clear();
  state_ = State::kText;
}

void WireEncoder::Settle(std::string& out) { PlaceCursor(out); }

void WireEncoder::PlaceCursor(std::string& out) {
  if (!wanted_) return;
  const Position to = *wanted_;
  wanted_.reset();
  if (cursor_ && *cursor_ == to) return;
  MoveText(cursor_, to, out);
  const bool inside = to.row <= kRows && to.column <= kColumns;
  if (inside) cursor_ = to;
  else cursor_.reset();  // the terminal clamps it to a size we do not know
}

void WireEncoder::MatchPen(std::string& out) {
  if (!wanted_pen_ || pen_ == wanted_pen_) return;
  PenText(pen_, *wanted_pen_, out);
  pen_ = wanted_pen_;
}

// The shortest of an absolute position and the relative moves from where the cursor is.
void WireEncoder::MoveText(const std::optional<Position>& from, Position to, std::string& out) {
  MoveBytes absolute;
  absolute.Add("\x1b[");
  if (to.row != 1 || to.column != 1) {
    absolute.AddNumber(to.row);
    if (to.column != 1) {
      absolute.Add(';');
      absolute.AddNumber(to.column);
    }
  }
  absolute.Add('H');
  if (from && to.row <= kRows && to.column <= kColumns) {
    MoveBytes relative;
    if (to.column == 1 && to.row == from->row + 1 && from->row < kRows) {
      // The next line's start: a line end, which cannot scroll above the bottom row.
      relative.Add("\r\n");
    } else {
      if (to.column == 1 && from->column != 1) {
        relative.Add('\r');
      } else if (to.column > from->column) {
        relative.AddCount(to.column - from->column, 'C');
      } else if (to.column < from->column) {
        const int back = from->column - to.column;
        if (back <= 3) {
          for (int n = 0; n < back; ++n) relative.Add('\b');
        } else {
          relative.AddCount(back, 'D');
        }
      }
      if (to.row > from->row) relative.AddCount(to.row - from->row, 'B');
      if (to.row < from->row) relative.AddCount(from->row - to.row, 'A');
    }
    if (relative.size() < absolute.size()) {
      out += relative.View();
      return;
    }
  }
  out += absolute.View();
}

// The door's own vocabulary only (0, 1, 5, 30-37, 40-47), which every ANSI terminal knows:
// turning bold or blink off, or going back to the default colours, takes a reset.
void WireEncoder::PenText(const std::optional<Pen>& from, const Pen& to, std::string& out) {
  out += "\x1b[";
  bool first = true;
  auto add = [&](char digit, int colour = -1) {
    if (!first) out += ';';
    first = false;
    out += digit;
    if (colour >= 0) out += static_cast<char>('0' + colour);
  };
  const bool incremental = from && !(from->bold && !to.bold) && !(from->blink && !to.blink) &&
                           !(from->foreground >= 0 && to.foreground < 0) &&
                           !(from->background >= 0 && to.background < 0);
  if (incremental) {
    if (to.bold && !from->bold) add('1');
    if (to.blink && !from->blink) add('5');
    if (to.foreground != from->foreground) add('3', to.foreground);
    if (to.background != from->background) add('4', to.background);
  } else {
    add('0');
    if (to.bold) add('1');
    if (to.blink) add('5');
    if (to.foreground >= 0) add('3', to.foreground);
    if (to.background >= 0) add('4', to.background);
  }
  out += 'm';
}

}  // namespace door
