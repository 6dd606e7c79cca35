/*
 * Pins the CP437 conversions: single bytes to Unicode and back, a list of known glyphs, and whole
 * strings turned into UTF-8.
 */
#include "door/screen/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace door {
namespace {

TEST(Cp437, EveryByteHasItsOwnGlyphAndMapsBack) {
  std::set<char32_t> seen;
  // Byte 0 is left out because it shows as a space, as 0x20 does, so its glyph cannot map back to
  // both.
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(byte));
    EXPECT_TRUE(seen.insert(glyph).second) << byte;
    EXPECT_GE(glyph, 0x20u) << byte;  // never a control character
    EXPECT_EQ(UnicodeToCp437(glyph), byte);
  }
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(UnicodeToCp437(U'\u4E00'), std::nullopt);
}

TEST(Cp437, KnownGlyphs) {
  // The round trip above would still pass with two glyphs swapped; these fixed pairs would not.
  const std::pair<uint8_t, char32_t> cases[] = {
      {0x01, 0x263A}, {0x03, 0x2665}, {0x18, 0x2191}, {0x19, 0x2193}, {0x1A, 0x2192},
      {0x1B, 0x2190}, {0x7F, 0x2302}, {0x80, 0x00C7}, {0x9E, 0x20A7}, {0xB0, 0x2591},
      {0xB3, 0x2502}, {0xC4, 0x2500}, {0xC9, 0x2554}, {0xCD, 0x2550}, {0xDB, 0x2588},
      {0xE1, 0x00DF}, {0xE6, 0x00B5}, {0xF9, 0x2219}, {0xFA, 0x00B7}, {0xFE, 0x25A0},
      {0xFF, 0x00A0}, {'A', 'A'},
  };
  for (const auto& [byte, glyph] : cases) EXPECT_EQ(Cp437ToUnicode(byte), glyph) << int(byte);
}

TEST(Cp437, TranslatesTextToUtf8) {
  const std::string text = "\x1b[1;31mA\xB3\xDB\x01\r\n";
  // With true, control bytes pass through and sequences keep working; with false they become
  // glyphs, ESC a left arrow.
  EXPECT_EQ(Cp437ToUtf8(text, true), "\x1b[1;31mA\u2502\u2588\x01\r\n");
  EXPECT_EQ(Cp437ToUtf8(text, false), "\u2190[1;31mA\u2502\u2588\u263A\u266A\u25D9");
  std::string out;
  AppendUtf8(0x1F600, out);
  AppendUtf8(0xD800, out);  // a lone surrogate cannot be sent
  EXPECT_EQ(out, "\U0001F600\uFFFD");
}

}  // namespace
}  // namespace door
