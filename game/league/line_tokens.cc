/*
 * Turns texts, counts and raw bytes into single words of a line and back. A writer passes free
 * text through EncodeText, so that no blank is left inside a word; a reader splits the line first
 * and decodes each word afterwards, never the other way round. The Into forms do the work and the
 * optional forms wrap them. Words from a split are views into the caller's line and last only as
 * long as it does.
 */
#include "game/league/line_tokens.h"

namespace game::league {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
  // Both cases are taken, so "%2d" decodes like "%2D" although EncodeText writes only capitals.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string EncodeText(std::string_view text) {
  if (text.empty()) return "-";
  // A plain "-" would be read back as the empty text.
  if (text == "-") return "%2D";
  std::string word;
  word.reserve(text.size());
  for (char c : text) {
    // A plain char may be signed; a byte such as 0xE9 would then be negative and index kHexDigits
    // wrongly.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == '%' || byte >= 0x7F) {
      word += '%';
      word += kHexDigits[byte >> 4];
      word += kHexDigits[byte & 15];
    } else {
      word += c;
    }
  }
  return word;
}

std::optional<std::string> DecodeText(std::string_view word) {
  std::string text;
  if (!DecodeTextInto(word, text)) return std::nullopt;
  return text;
}

bool DecodeTextInto(std::string_view word, std::string& text) {
  if (word == "-") {
    text.clear();
    return true;
  }
  if (word.find('%') == std::string_view::npos) {  // most words: nothing to decode
    text.assign(word);
    return true;
  }
  text.clear();
  text.reserve(word.size());
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '%') {
      text += word[i];
      continue;
    }
    // Both digits must lie inside the word: "a%4" has size 3 and fails at i = 1, since 1 + 2 >= 3.
    if (i + 2 >= word.size()) return false;
    const int high = HexValue(word[i + 1]);
    const int low = HexValue(word[i + 2]);
    if (high < 0 || low < 0) return false;
    text += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

std::optional<std::vector<std::string_view>> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  if (!SplitWordsInto(line, words)) return std::nullopt;
  return words;
}

bool SplitWordsInto(std::string_view line, std::vector<std::string_view>& words) {
  words.clear();
  size_t start = 0;
  for (;;) {
    const size_t blank = line.find(' ', start);
    const std::string_view word = line.substr(
        start, blank == std::string_view::npos ? std::string_view::npos : blank - start);
    // An empty line also ends here, so a true result means at least one word.
    if (word.empty()) return false;
    words.push_back(word);
    if (blank == std::string_view::npos) return true;
    start = blank + 1;
  }
}

std::optional<uint64_t> ParseCount(std::string_view word, uint64_t most) {
  // Nineteen digits stay below 2^64, so the sum cannot wrap before it is compared with `most`.
  if (word.empty() || word.size() > 19) return std::nullopt;
  if (word.size() > 1 && word[0] == '0') return std::nullopt;
  uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > most) return std::nullopt;
  return value;
}

std::string HexText(const unsigned char* bytes, size_t size) {
  static constexpr char kLower[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    text += kLower[bytes[i] >> 4];
    text += kLower[bytes[i] & 15];
  }
  return text;
}

bool ParseHex(std::string_view text, unsigned char* bytes, size_t size) {
  // The length is checked first, which keeps both indexes below within the text.
  if (text.size() != size * 2) return false;
  for (size_t i = 0; i < size; ++i) {
    const int high = HexValue(text[2 * i]);
    const int low = HexValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return true;
}

}  // namespace game::league
