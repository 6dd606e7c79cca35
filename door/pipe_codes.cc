#include "door/pipe_codes.h"

#include <array>

namespace door {
namespace {

// The PC's colours by name, in their numbers' order.
constexpr std::array<std::string_view, 16> kColourNames = {
    "black",      "blue",        "green",      "cyan",       "red",        "magenta",
    "brown",      "grey",        "dark grey",  "light blue", "light green", "light cyan",
    "light red",  "light magenta", "yellow",   "white"};

int ColourNumber(std::string_view name) {
  for (size_t n = 0; n < kColourNames.size(); ++n) {
    if (kColourNames[n] == name) return static_cast<int>(n);
  }
  if (name == "gray") return 7;
  if (name == "dark gray") return 8;
  return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::vector<StyledRun> SplitPipeCodes(std::string_view text, Style start) {
  std::vector<StyledRun> runs(1, StyledRun{{}, start});
  auto set = [&](Style style) {
    if (runs.back().text.empty()) {
      runs.back().style = style;
    } else {
      runs.push_back({{}, style});
    }
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '|') {
      runs.back().text += c;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '|') {  // || is a "|" of the text
      runs.back().text += '|';
      ++i;
      continue;
    }
    Style style = runs.back().style;
    if (i + 2 < text.size() && IsDigit(text[i + 1]) && IsDigit(text[i + 2])) {
      const int code = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
      if (code <= 23) {
        (code < 16 ? style.foreground : style.background) = code < 16 ? code : code - 16;
        set(style);
        i += 2;
        continue;
      }
    }
    if (i + 1 < text.size() && text[i + 1] == '[') {
      const size_t close = text.find(']', i + 2);
      if (close != std::string_view::npos) {
        std::string_view name = text.substr(i + 2, close - i - 2);
        const bool background = name.starts_with("on ");
        if (background) name.remove_prefix(3);
        const int number = ColourNumber(name);
        if (number >= 0 && (!background || number < 8)) {
          (background ? style.background : style.foreground) = number;
          set(style);
          i = close;
          continue;
        }
      }
    }
    runs.back().text += '|';  // starts no code: shown as it is
  }
  return runs;
}

}  // namespace door

// The caller's screen's side: the runs go out one after the other, as one Print would put
// them (centred as a whole, the beep and the line end after the last).
#include "door/caller_screen.h"

namespace door {

void CallerScreen::PrintPipeCoded(std::string_view text, Style style, Place place,
                                  PrintOptions options) {
  const std::vector<StyledRun> runs = SplitPipeCodes(text, style);
  size_t length = 0;
  for (const StyledRun& run : runs) length += run.text.size();
  options.pipe_codes = false;
  // The runs hold no codes any more ("||" gave a "|"): the door's setting is off for them.
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{terminal_.pipe_codes, terminal_.pipe_codes};
  terminal_.pipe_codes = false;
  AsOutput([&] {
    if (options.centre && length <= static_cast<size_t>(terminal_.columns)) {
      const int d = terminal_.columns - static_cast<int>(length);
      place.column = d <= 1 ? 1 : d / 2;
    }
    PrintOptions each = options;
    each.centre = false;
    each.beep = each.new_line = false;
    for (size_t n = 0; n < runs.size(); ++n) {
      if (n + 1 == runs.size()) {
        each.beep = options.beep;
        each.new_line = options.new_line;
      }
      Print(runs[n].text, runs[n].style, n == 0 ? place : Place{}, each);
    }
  });
}

}  // namespace door
