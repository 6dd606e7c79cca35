#include <gtest/gtest.h>

#include "door/ascii_text.h"

namespace door {
namespace {

// The start-up notice is 84 to 93 characters: an 80-column terminal broke it inside a word.
TEST(WrapAtBlanks, LinesStayWithinTheWidthAndEveryWordWhole) {
  const struct {
    const char* text;
    size_t width;
    const char* wrapped;
  } cases[] = {
      {"short", 79, "short|"},
      {"", 79, ""},
      {"one two three", 7, "one two|three|"},
      {"one two three", 8, "one two|three|"},
      {"exactly", 7, "exactly|"},
      {"averyverylongword and", 5, "avery|veryl|ongwo|rd|and|"},  // no blank: cut at the width
      {"two  blanks inside", 12, "two  blanks|inside|"},
      {"Virelanthorne could not start: the drop file was not found. The sysop has been told.",
       79, "Virelanthorne could not start: the drop file was not found. The sysop has been|told.|"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WrapAtBlanks(c.text, c.width, "|"), c.wrapped) << c.text;
  }
}

}  // namespace
}  // namespace door
