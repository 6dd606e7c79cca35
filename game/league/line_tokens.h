#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The league's files (packets, the league state) are lines of words separated by one blank.
// A text word carries any bytes: a blank, a control byte, '%' and every byte from 127 up are
// written %XX (two upper-case hex digits), so a name in the PC character set goes through
// exactly; an empty text is "-" and a text that is a lone hyphen "%2D".
namespace game::league {

std::string EncodeText(std::string_view text);
// nullopt for a malformed word (a '%' without two hex digits).
std::optional<std::string> DecodeText(std::string_view word);
// The same into `text` (reusing its room); false for a malformed word.
bool DecodeTextInto(std::string_view word, std::string& text);

// The words of a line, split at each blank. An empty word (two blanks together, a blank at
// either end) makes the line malformed: nullopt.
std::optional<std::vector<std::string_view>> SplitWords(std::string_view line);
// The same into `words` (reusing its room); false for a malformed line.
bool SplitWordsInto(std::string_view line, std::vector<std::string_view>& words);

// A decimal count: digits only, no sign, no leading zero (but "0"), at most `most`.
std::optional<uint64_t> ParseCount(std::string_view word, uint64_t most);

// Lowercase hex of bytes, and back; nullopt unless exactly `size` bytes are spelled.
std::string HexText(const unsigned char* bytes, size_t size);
bool ParseHex(std::string_view text, unsigned char* bytes, size_t size);

}  // namespace game::league
