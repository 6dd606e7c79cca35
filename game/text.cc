/*
 * Trims, folds and compares text fields and converts numbers to and from decimal; both comparisons
 * trim their two sides first, so padding never makes two fields differ.
 */
#include "game/text.h"

#include "door/ascii_text.h"

namespace game {

std::string_view TrimBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  // Empty or all-blank text must leave here, since substr at npos would throw.
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string UpperCase(std::string_view text) { return door::Upper(text); }

bool SameText(std::string_view a, std::string_view b) {
  return door::SameUpper(TrimBlanks(a), TrimBlanks(b));
}

bool SameName(std::string_view a, std::string_view b) {
  return door::SameVisibleUpper(TrimBlanks(a), TrimBlanks(b));
}

int64_t NumberValue(std::string_view text) {
  constexpr int64_t kLimit = 999'999'999'999;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Testing before multiplying keeps value below ten times the limit, well inside int64_t;
    // 1000000000000 passes the limit once and is cut back on return.
    if (value < kLimit) value = value * 10 + (text[i] - '0');
  }
  return value < kLimit ? value : kLimit;
}

std::string DecimalText(int64_t value) { return std::to_string(value); }

}  // namespace game
