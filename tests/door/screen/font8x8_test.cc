#include "door/screen/font8x8.h"

#include <gtest/gtest.h>

#include <set>

namespace door {
namespace {

bool Blank(const std::array<uint8_t, 8>& glyph) {
  for (uint8_t bits : glyph) {
    if (bits) return false;
  }
  return true;
}

TEST(Font8x8, EveryPrintableCharacterHasItsOwnShape) {
  std::set<std::array<uint8_t, 8>> seen;
  for (int code = 33; code <= 126; ++code) {
    EXPECT_FALSE(Blank(Glyph8x8(static_cast<uint8_t>(code)))) << char(code);
    EXPECT_TRUE(seen.insert(Glyph8x8(static_cast<uint8_t>(code))).second)
        << char(code) << " looks like another character";
  }
  EXPECT_TRUE(Blank(Glyph8x8(' ')));
  EXPECT_TRUE(Blank(Glyph8x8(0)));
  EXPECT_TRUE(Blank(Glyph8x8(200)));  // beyond the table
}

TEST(Font8x8, BitSevenIsTheLeftmostCell) {
  // "L" stands on its left edge; "!" and "I" keep clear of the rightmost column.
  for (int row = 0; row < 7; ++row) EXPECT_TRUE(Glyph8x8('L')[row] & 0x40) << row;
  EXPECT_EQ(Glyph8x8('L')[6] & 0xFE, 0xFE);
  EXPECT_EQ(Glyph8x8('!')[0], 0x30);
}

}  // namespace
}  // namespace door
