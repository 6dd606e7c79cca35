/*
 * Trims, upper-cases, masks, compares and wraps text byte by byte, with no locale or shared state.
 * The comparisons apply the same byte rules as the functions that build strings, so both agree.
 */
#include "door/ascii_text.h"

namespace door {

// TrimRight's temporary lives until the full expression ends, so TrimLeft's view of it stays
// valid.
std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

std::string TrimRight(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

std::string TrimLeft(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return std::string(text.substr(start));
}

namespace {

char UpperByte(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A control byte therefore compares equal to a real '?'.
char VisibleUpperByte(char c) { return IsControlByte(c) ? kControlStandIn : UpperByte(c); }

}  // namespace

bool IsControlByte(char c) {
  // Where char is signed, bytes above 127 would be negative and count as below 32 without the
  // cast.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127;
}

bool HoldsControlBytes(std::string_view text) {
  for (char c : text) {
    if (IsControlByte(c)) return true;
  }
  return false;
}

std::string Upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpperByte(c);
  return result;
}

bool SameUpper(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperByte(a[i]) != UpperByte(b[i])) return false;
  }
  return true;
}

bool SameVisibleUpper(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (VisibleUpperByte(a[i]) != VisibleUpperByte(b[i])) return false;
  }
  return true;
}

std::string VisibleText(std::string_view text) {
  std::string visible(text);
  for (char& c : visible) {
    if (IsControlByte(c)) c = kControlStandIn;
  }
  return visible;
}

std::string WrapAtBlanks(std::string_view text, size_t width, std::string_view line_end) {
  std::string out;
  // Each pass must remove something, so width has to be at least 1.
  while (!text.empty()) {
    size_t cut = text.size();
    size_t next = text.size();
    if (text.size() > width) {
      // Index width is searched too, so a word may fill the line: "ab cd" at width 2 cuts at 2 and
      // resumes at 3.
      const size_t blank = text.rfind(' ', width);
      cut = blank == std::string_view::npos || blank == 0 ? width : blank;
      next = text[cut] == ' ' ? cut + 1 : cut;
    }
    out += text.substr(0, cut);
    out += line_end;
    text.remove_prefix(next);
  }
  return out;
}

}  // namespace door
