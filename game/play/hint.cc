/*
 * Masks an answer and uncovers it by position, so the result of one guess can serve as the hint
 * for the next.
 */
#include "game/play/hint.h"

#include "game/text.h"

namespace game {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string MakeHint(std::string_view answer) {
  std::string hint;
  for (char c : TrimBlanks(answer)) {
    if (c >= '0' && c <= '9') {
      hint += '#';
    } else if (c == ' ' || c == '-' || c == ',' || c == '\'') {
      hint += c;
    } else {
      hint += '*';
    }
  }
  return hint;
}

std::string UncoverHint(std::string_view answer, std::string_view guess, std::string_view hint) {
  const std::string_view a = TrimBlanks(answer);
  const std::string_view g = TrimBlanks(guess);
  const std::string_view h = TrimBlanks(hint);
  if (g.empty()) return std::string(hint);
  std::string result;
  // Answer "Route 66", hint "***** ##" and guess "rower" give "Ro*** ##": only the first two
  // positions match.
  for (size_t p = 0; p < a.size(); ++p) {
    if (p < g.size() && Upper(a[p]) == Upper(g[p])) {
      result += a[p];
    } else if (a[p] != ' ') {
      // Positions line up because a hint has one character per answer character; past a shorter
      // hint's end, a star stands in.
      result += p < h.size() ? h[p] : '*';
    } else {
      result += ' ';
    }
  }
  return result;
}

}  // namespace game
