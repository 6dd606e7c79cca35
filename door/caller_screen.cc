// Text output: every character the door shows goes through here, once to the caller's line
// (as ANSI when the caller has it, through the wire encoder) and once into the local screen's
// grid; and the writes to the local screen alone.

#include "door/caller_screen.h"

#include <algorithm>
#include <array>
#include <string>

#include "door/screen/font8x8.h"
#include "door/sysop_screen.h"

namespace door {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kReset = "\x1b[0m";
constexpr uint8_t kWhiteOnBlack = 0x0F;

// SGR prefixes of the sixteen PC foregrounds; the PC's colour order is not ANSI's.
constexpr std::array<std::string_view, 16> kForegroundPrefix = {
    "[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;", "[0;33;", "[0;37;",
    "[1;30;", "[1;34;", "[1;32;", "[1;36;", "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
constexpr std::array<std::string_view, 8> kBackgroundSuffix = {"40m", "44m", "42m", "46m",
                                                               "41m", "45m", "43m", "47m"};

// The markup code characters and the bright colour each highlights in.
int HighlightColour(char code) {
  switch (code) {
    case '@': return 11;
    case '^': return 12;
    case '|': return 13;
    case '{': return 14;
    case '}': return 15;
    case '~': return 9;
    case '`': return 10;
    default: return -1;
  }
}

bool IsCode(char c) { return HighlightColour(c) >= 0; }
bool IsMarker(char c) { return c == '*' || c == '%'; }
bool IsMarkerPair(char a, char b) { return (a == '%' && b == '*') || (a == '*' && b == '%'); }

// The plain form loses the markers that stand directly before a code character.
void StripMarkers(std::string& plain) {
  size_t i = plain.find_first_of("*%");
  while (i != std::string::npos && i < plain.size()) {
    if (i + 2 < plain.size() && IsMarkerPair(plain[i], plain[i + 1]) && IsCode(plain[i + 2])) {
      plain.erase(i, 2);
    } else if (i + 1 < plain.size() && IsMarker(plain[i]) && IsCode(plain[i + 1])) {
      plain.erase(i, 1);
    } else {
      ++i;
    }
  }
}

void EraseFirstTwo(std::string& text, char code) {
  for (int n = 0; n < 2; ++n) {
    const size_t at = text.find(code);
    if (at == std::string::npos) return;
    text.erase(at, 1);
  }
}

char FoldByte(char c, const PrintOptions& options) {
  if (options.upper_case && c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (options.lower_case && c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

}  // namespace

SgrParts CallerScreen::ColourSequence(int foreground, int background) const {
  if (!call_.ColourOn) return {std::string(1, kEsc) + "[1;37;", "40m"};
  SgrParts parts;
  parts.prefix = std::string(1, kEsc);
  parts.prefix += (foreground >= 0 && foreground <= 15) ? kForegroundPrefix[foreground]
                                                        : std::string_view("[1;37;");
  parts.suffix = (background >= 1 && background <= 7) ? kBackgroundSuffix[background]
                                                      : kBackgroundSuffix[0];
  return parts;
}

// A dark colour blinks by its attribute digit; a bright one keeps its bold sequence and gets a
// second, blinking copy, because "5" in place of "1" would lose the brightness.
std::string CallerScreen::ColourForm(int foreground, int background, bool blink) const {
  const SgrParts parts = ColourSequence(foreground, background);
  std::string sequence = parts.prefix + parts.suffix;
  if (!blink) return sequence;
  if (foreground <= 7) {
    sequence[2] = '5';
    return sequence;
  }
  std::string twice = sequence + sequence;
  twice[sequence.size() + 2] = '5';
  return twice;
}

void CallerScreen::Print(std::string_view text, Style style, Place place, PrintOptions options) {
  if ((options.pipe_codes || terminal_.pipe_codes) && text.find('|') != std::string_view::npos) {
    PrintPipeCoded(text, style, place, options);
    return;
  }
  const int foreground = style.foreground;
  const int background = style.background;
  const int row = place.row;
  const int column = place.column;
  AsOutput([&] {
    const Place from{terminal_.cursor_row, terminal_.cursor_column};
    if (row != 0) terminal_.cursor_row = static_cast<int16_t>(Clamp(row, -32768, 32767));
    if (column != 0) terminal_.cursor_column = static_cast<int16_t>(Clamp(column, -32768, 32767));

    std::string body(text.substr(0, std::min(text.size(), kMaxTextLength)));
    for (char& c : body) c = FoldByte(c, options);

    std::string coloured = ColourForm(foreground, background, style.blink) + body;
    std::string plain = body;

    if (options.markup) {
      if (plain.find_first_of("*%") != std::string::npos) StripMarkers(plain);
      size_t scan = 0;
      while (scan < coloured.size()) {
        const size_t open = coloured.find_first_of("@^|{}~`", scan);
        if (open == std::string::npos) break;
        const char code = coloured[open];
        const size_t close = coloured.find(code, open + 1);
        if (close == std::string::npos) {
          scan = open + 1;
          continue;
        }
        bool dark = false, blinking = false;
        size_t markers = 0;
        if (open >= 2 && IsMarkerPair(coloured[open - 2], coloured[open - 1])) {
          dark = blinking = true;
          markers = 2;
        } else if (open >= 1 && IsMarker(coloured[open - 1])) {
          dark = coloured[open - 1] == '*';
          blinking = coloured[open - 1] == '%';
          markers = 1;
        }
        const int highlight = HighlightColour(code) - (dark ? 8 : 0);
        EraseFirstTwo(plain, code);
        std::string rebuilt = coloured.substr(0, open - markers);
        rebuilt += kReset;
        rebuilt += ColourForm(highlight, background, blinking);
        rebuilt += coloured.substr(open + 1, close - open - 1);
        rebuilt += kReset;
        rebuilt += ColourForm(foreground, background, style.blink);
        rebuilt += coloured.substr(close + 1);
        coloured = std::move(rebuilt);
        scan = open + 1;
      }
    }

    const int rows = terminal_.rows;
    const int columns = terminal_.columns;
    terminal_.cursor_row = static_cast<int16_t>(Clamp(terminal_.cursor_row, 1, rows));
    terminal_.cursor_column = static_cast<int16_t>(Clamp(terminal_.cursor_column, 1, columns));

    if (options.centre && plain.size() <= static_cast<size_t>(columns)) {
      const int d = columns - static_cast<int>(plain.size());
      terminal_.cursor_column = static_cast<int16_t>(d <= 1 ? 1 : d / 2);
    }

    std::string output;
    if (call_.AnsiGraphics) {
      output = std::string(1, kEsc) + "[" + std::to_string(terminal_.cursor_row) + ";" +
               std::to_string(terminal_.cursor_column) + "f";
      output += call_.ColourOn ? coloured : plain;
      output += kReset;
    } else {
      output = plain;
    }

    // The local screen always gets its copy; whether a terminal shows it is PresentLocal's job.
    if (terminal_.size_set) {
      MirrorSized(output, plain, foreground, background);
    } else {
      screen_.MoveCursor(terminal_.cursor_row, terminal_.cursor_column);
      screen_.Write(output);
    }

    if (!call_.AnsiGraphics && terminal_.plain_places) output.insert(0, PlainPlace(from));
    if (options.beep) output += '\a';
    SendToCaller(output);

    terminal_.cursor_column = static_cast<int16_t>(
        std::min<size_t>(terminal_.cursor_column + plain.size(), columns));
    if (options.new_line) NewLines(1);
    // After an ANSI write the local screen keeps the state the caller's terminal is left in
    // (ESC [0m): a later "5;" sequence, which resets no boldness, must look the same on both.
    if (!call_.AnsiGraphics) screen_.SetAttribute(kWhiteOnBlack);
  });
}

void CallerScreen::NewLines(int count) {
  if (count < 1) return;
  AsOutput([&] {
    for (int n = 0; n < count; ++n) {
      SendToCaller(terminal_.line_end);
      if (!terminal_.size_set) {
        screen_.Write("\r\n");  // the grid scrolls rows 1-23 only; the status line stays
      } else {
        MirrorLineEnd();
      }
      ++terminal_.cursor_row;
      if (terminal_.cursor_row > terminal_.rows) {
        terminal_.cursor_row = terminal_.rows;
        if (terminal_.size_set) continue;  // the caller's terminal scrolled once, at its bottom
        // A caller's terminal of 24 rows has one more line below ours: this keeps its row 23
        // level with the local screen's.
        SendToCaller(terminal_.line_end);
      }
    }
    terminal_.cursor_column = 1;
  });
}

void CallerScreen::ClearScreen(int colour) {
  AsOutput([&] {
    terminal_.cursor_row = 1;
    terminal_.cursor_column = 1;
    ForgetRowsBelow();
    int background = colour;
    if (background >= 8 && background <= 15) background -= 8;
    else if (background >= 16 && background <= 23) background -= 16;
    else if (background >= 24 && background <= 31) background -= 24;
    else if (background >= 32) background = 0;
    const SgrParts parts = ColourSequence(15, background);
    const std::string clearing = parts.prefix + parts.suffix + "\x1b[2J";

    if (!call_.LocalMode) SendToCaller(call_.AnsiGraphics ? clearing : "\f");

    screen_.MoveCursor(1, 1);
    if (call_.AnsiGraphics) {
      screen_.Write(clearing);
    } else {
      screen_.ClearWindow();
    }
    events_.cleared();
  });
}

void CallerScreen::ClearToEndOfLine(int row, int column, int background) {
  if (row < 1 || row > terminal_.rows || column < 1 || column > terminal_.columns) return;
  AsOutput([&] {
    const SgrParts parts = ColourSequence(15, background);
    const std::string clearing = parts.prefix + parts.suffix + "\x1b[0K";

    // No line end after it on the local screen: at row 23 it would scroll the local window,
    // which the caller's screen does not do.
    if (row <= kTextWindowRows && column <= kScreenColumns) {  // the part the grid mirrors
      screen_.MoveCursor(row, column);
      screen_.Write(clearing);
    }

    if (!call_.LocalMode) {
      Print("", {.foreground = 0}, {.row = row, .column = column});
      // A terminal without ANSI would show the sequence as text.
      if (call_.AnsiGraphics) SendToCaller(clearing);
    }
    Print("", {.foreground = 0}, {.row = terminal_.cursor_row, .column = terminal_.cursor_column});
    screen_.MoveCursor(terminal_.cursor_row, terminal_.cursor_column);
  });
}

uint8_t PackAttribute(int foreground, int background) {
  return static_cast<uint8_t>(background * 16 + ((foreground & 16) ? 128 : 0) + (foreground & 15));
}

Colours UnpackAttribute(uint8_t attribute) {
  return {(attribute % 16) + ((attribute & 0x80) ? 16 : 0), (attribute >> 4) & 7};
}

void CallerScreen::DrawBigText(std::string_view text, std::string_view fill, int row, int column,
                               uint8_t attribute) {
  const uint8_t fill_character = fill.empty() ? 219 : static_cast<uint8_t>(fill[0]);
  for (size_t index = 0; index < text.size(); ++index) {
    const uint8_t code = static_cast<uint8_t>(text[index]);
    if (code > 127) continue;  // the font has shapes for codes 0-127 only
    const std::array<uint8_t, 8>& glyph = Glyph8x8(code);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        if ((glyph[y] & (0x80 >> x)) == 0) continue;
        const long long r = row + y;
        const long long c = column + 8LL * static_cast<long long>(index) + x;
        if (r < 1 || r > kScreenRows || c < 1 || c > kScreenColumns) continue;
        screen_.Put(static_cast<int>(r), static_cast<int>(c), Cell{fill_character, attribute});
      }
    }
  }
  PresentLocal();
}

void CallerScreen::LocalWrite(int row, int column, std::string_view text, uint8_t attribute) {
  if (row < 1 || row > kScreenRows) return;
  for (size_t index = 0; index < text.size(); ++index) {
    const long long c = column + static_cast<long long>(index);
    if (c > kScreenColumns) break;
    if (c < 1) continue;
    screen_.Put(row, static_cast<int>(c), Cell{static_cast<uint8_t>(text[index]), attribute});
  }
  PresentLocal();
}

void CallerScreen::ResetScrollRegion() {
  if (!terminal_.scroll_region) return;
  terminal_.scroll_region = false;
  // Clearing the region homes the terminal's cursor.
  SendToCaller("\x1b[r");
  ForgetCallerTerminal();
  Print("", {}, {.row = terminal_.cursor_row, .column = terminal_.cursor_column});
}

void CallerScreen::SendToCaller(std::string_view bytes) {
  if (call_.LocalMode || bytes.empty()) return;
  if (!call_.AnsiGraphics) {
    // Plain text goes as it is; and whatever it did to the terminal is not followed.
    wire_.Forget();
    platform_.line.Send(bytes);
    return;
  }
  wire_out_.clear();
  wire_.Encode(bytes, wire_out_);
  if (!wire_out_.empty()) platform_.line.Send(wire_out_);
}

void CallerScreen::FlushOutput() {
  if (!call_.LocalMode && call_.AnsiGraphics) {
    wire_out_.clear();
    wire_.Settle(wire_out_);
    if (!wire_out_.empty()) platform_.line.Send(wire_out_);
  }
  platform_.line.Flush();
  // The sysop's terminal is drawn when the caller's output goes out, before the door waits:
  // one frame for a whole screen, not one for every print that made it.
  PresentLocal();
}

void CallerScreen::PresentLocal() {
  if (call_.LocalDisplay && platform_.console.Attached()) {
    ShowLocalScreen(platform_.console, screen_);
  }
}

void CallerScreen::RestoreTextWindow() {
  screen_.SetWindow(1, kTextWindowRows);
  screen_.SetAttribute(0x0F);
  screen_.MoveCursor(terminal_.cursor_row, terminal_.cursor_column);
  screen_.SetCursorVisible(true);
}

void CallerScreen::LocalPrint(int row, int column, std::string_view text, uint8_t attribute) {
  if (row > 0 || column > 0) {
    screen_.MoveCursor(row > 0 ? row : screen_.CursorRow(),
                       column > 0 ? column : screen_.CursorColumn());
  }
  screen_.SetAttribute(attribute);
  screen_.Write(text);
}

void CallerScreen::LocalBeep() { screen_.Write("\a"); }

void CallerScreen::ShowBigError(std::string_view message, int row, int column, uint8_t attribute) {
  LocalBeep();
  screen_.SetAttribute(PackAttribute(7, 0));
  screen_.ClearWindow();
  DrawBigText("ERROR!", "#", 8, 20, PackAttribute(31, 4));
  LocalPrint(row, column, message, attribute);
  PresentLocal();
}

void CallerScreen::LocalBackspace(int16_t& row, int16_t& column) {
  int r = std::clamp<int>(row, 1, kTextWindowRows);
  int c = std::clamp<int>(column, 1, kScreenColumns);
  if (c > 1) {
    --c;
  } else if (r > 1) {
    --r;
    c = kScreenColumns;
  }
  Cell cell = screen_.At(r, c);
  cell.character = ' ';
  screen_.Put(r, c, cell);
  screen_.MoveCursor(r, c);
  row = static_cast<int16_t>(r);
  column = static_cast<int16_t>(c);
}

void CallerScreen::RubOut(Style field) {
  int16_t& row = terminal_.cursor_row;
  int16_t& column = terminal_.cursor_column;
  LocalBackspace(row, column);
  if (!call_.AnsiGraphics) {
    SendToCaller("\b \b");  // no colours to give it
    return;
  }
  // The blank in the field's colours, then the cursor back on it; the encoder sends the
  // colours only when the terminal lacks them, so a rub-out after an echo is BS, blank, BS.
  const Place cell{row, column};
  Print(" ", field, cell);
  Print("", field, cell);
}

}  // namespace door
