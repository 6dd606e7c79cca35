#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace door {

// The PC character set (code page 437) and Unicode.
//
// Every byte has a glyph, the control range included (1 is a smiling face, 24 an up arrow,
// 127 a house), because the PC screen shows every byte. Byte 0 shows as a blank.

// The code point a CP437 byte shows as.
char32_t Cp437ToUnicode(uint8_t byte);

// The CP437 byte that shows a code point, if the PC can show it. Printable ASCII maps to
// itself and the blank to 32; the other glyphs map back to the byte they came from.
std::optional<uint8_t> UnicodeToCp437(char32_t code_point);

// Appends the UTF-8 form of a code point (invalid ones as U+FFFD).
void AppendUtf8(char32_t code_point, std::string& out);

// Translates CP437 text to UTF-8. With keep_controls the bytes 0-31 and 127 pass through
// unchanged, so that line ends and escape sequences keep working on a terminal; without it
// they become their glyphs, as on the PC screen.
std::string Cp437ToUtf8(std::string_view text, bool keep_controls);

}  // namespace door
