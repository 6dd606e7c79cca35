#pragma once

#include <string>
#include <string_view>

// The kit's text rules for what BBSes, sysops and callers write: blanks are spaces, and letter
// case is ASCII's (a byte above 127 is never a letter to change).
namespace door {

// Spaces removed at both ends, at the end, at the start.
std::string Trim(std::string_view text);
std::string TrimRight(std::string_view text);
std::string TrimLeft(std::string_view text);
// a-z made A-Z; every other byte as it is.
std::string Upper(std::string_view text);
// Whether Upper(a) == Upper(b), found without building either (look-ups compare every record).
bool SameUpper(std::string_view a, std::string_view b);

// Stands in for every control byte (0-31 and 127): what a caller or a BBS chose as a name is
// then shown to others as text, never obeyed by their terminals as a command.
inline constexpr char kControlStandIn = '?';
std::string VisibleText(std::string_view text);
// Whether a byte is one VisibleText stands in for, and whether a text holds one.
bool IsControlByte(char c);
bool HoldsControlBytes(std::string_view text);
// Whether Upper(VisibleText(a)) == Upper(VisibleText(b)), found without building either.
bool SameVisibleUpper(std::string_view a, std::string_view b);

// The text in lines of at most `width` characters, each ended by `line_end`, broken at blanks
// so that every word stays whole (a word longer than a line is cut at the width). The blank a
// line is broken at is dropped; runs of blanks inside a line stay.
std::string WrapAtBlanks(std::string_view text, size_t width, std::string_view line_end);

}  // namespace door
