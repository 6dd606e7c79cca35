#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Small text rules shared by every file and comparison of the game.
namespace game {

// Blanks (byte 32 only) removed at both ends.
std::string_view TrimBlanks(std::string_view text);
// ASCII letters upper-cased; every other byte kept.
std::string UpperCase(std::string_view text);
// Names, answers, levels and flags compare upper-cased with blanks removed at both ends.
bool SameText(std::string_view a, std::string_view b);
// Players' names compare as SameText does, each control byte seen as the stand-in a name read
// from a drop file carries: a record stored with such bytes is still the same caller's.
bool SameName(std::string_view a, std::string_view b);
// The value a number field spells: leading blanks skipped, then the decimal digits up to the
// first other byte. A field that spells no number (blank, garbage) is 0. Never overflows: the
// value stops growing at 999,999,999,999.
int64_t NumberValue(std::string_view text);
// The ordinary decimal form of a number: no sign for 0 and above, no blanks, no leading zeros.
std::string DecimalText(int64_t value);

}  // namespace game
