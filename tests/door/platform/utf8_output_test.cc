/*
 * Checks Utf8Output, which turns CP437 text into UTF-8 while escape sequences and certain terminal
 * controls pass unchanged. An object remembers whether it is inside a sequence, so output may be
 * handed over in pieces of any size.
 */
#include "door/platform/utf8_output.h"

#include <gtest/gtest.h>

#include <string>

namespace door {
namespace {

TEST(Utf8Output, TranslatesGlyphsAndLeavesSequencesAndTerminalControls) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  // Some literals are split after \x1B because a following 7 or 8 would otherwise be read as
  // another digit of the hex escape.
  const Case cases[] = {
      {"ASCII passes", "Hello, Queen!", "Hello, Queen!"},
      {"hearts and diamonds of the title", "\x03\x04", "\u2665\u2666"},
      {"box drawing", "\xC9\xCD\xBB\xBA\xB0\xDB", "\u2554\u2550\u2557\u2551\u2591\u2588"},
      {"accents and symbols", "\x82\x9C\xE1\xFB", "\u00E9\u00A3\u00DF\u221A"},
      {"non-breaking blank and DEL glyph", "\xFF\x7F", "\u00A0\u2302"},
      {"terminal controls pass", std::string("\x07\x08\n\x0C\r\0", 6), std::string("\x07\x08\n\x0C\r\0", 6)},
      {"tab and other controls are glyphs", "\x09\x01\x1A", "\u25CB\u263A\u2192"},
      {"colour sequence untouched", "\x1B[1;33;40m\x03", "\x1B[1;33;40m\u2665"},
      {"cursor report request untouched", "\x1B[6n", "\x1B[6n"},
      {"two-byte escape untouched", "\x1B" "7\xDB\x1B" "8", "\x1B" "7\u2588\x1B" "8"},
      {"a broken sequence ends at a high byte", "\x1B[1\xDB", "\x1B[1\u2588"},
  };
  for (const auto& c : cases) {
    Utf8Output whole;
    EXPECT_EQ(whole.Translate(c.in), c.out) << c.what;
    // A second object starts outside any sequence, whatever state the first was left in by this
    // case.
    Utf8Output bytewise;
    std::string got;
    for (char ch : c.in) got += bytewise.Translate(std::string_view(&ch, 1));
    EXPECT_EQ(got, c.out) << c.what << " (byte by byte)";
  }
}

TEST(Utf8Output, ASequenceCutBetweenSendsStaysASequence) {
  Utf8Output out;
  // "[" and "A" after a cut ESC are the sequence's, not text.
  EXPECT_EQ(out.Translate("\x1B"), "\x1B");
  EXPECT_EQ(out.Translate("[2"), "[2");
  // J completes the sequence begun two calls earlier, so the 0x03 after it is text again and
  // becomes a heart.
  EXPECT_EQ(out.Translate("J\x03"), "J\u2665");
}

}  // namespace
}  // namespace door
