// The hint line: masking an answer and uncovering what a guess placed right.
#include <gtest/gtest.h>

#include "game/play/hint.h"

namespace game {
namespace {

TEST(MakeHintTest, MasksLettersAndDigitsAndShowsSeparators) {
  struct Case {
    std::string answer;
    const char* hint;
  } cases[] = {
      {"Blue Moon", "**** ****"},
      {"1969 Hexagram", "#### ********"},
      {"B52s", "*##*"},  // a letter after a digit is masked like any other
      {"Jack-in-the-box", "****-**-***-***"},
      {"Rock, Paper", "****, *****"},
      {"O'Brien", "*'*****"},
      {"  Loki" + std::string(52, ' '), "****"},  // blanks at both ends are not part of it
  };
  for (const Case& c : cases) EXPECT_EQ(MakeHint(c.answer), c.hint) << c.answer;
}

TEST(UncoverHintTest, UncoversPlacesTheGuessGotRightInTheAnswersCase) {
  struct Case {
    const char* answer;
    const char* guess;
    const char* hint_before;
    const char* hint_after;
  } cases[] = {
      {"Blue Moon", "BLUR MOAN", "**** ****", "Blu* Mo*n"},
      // A later guess never hides what an earlier one uncovered.
      {"Blue Moon", "XXXX XXXX", "Blu* Mo*n", "Blu* Mo*n"},
      // A short guess uncovers only the places it covers.
      {"Blue Moon", "bl", "**** ****", "Bl** ****"},
      // Compared from the first non-blank character typed.
      {"Blue Moon", "   blue", "**** ****", "Blue ****"},
      // A guess of blanks only uncovers nothing.
      {"Blue Moon", "    ", "**** ****", "**** ****"},
      // No credit for a right letter in a wrong place.
      {"Loki", "ikol", "****", "****"},
      {"1969", "1066", "####", "1#6#"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UncoverHint(c.answer, c.guess, c.hint_before), c.hint_after)
        << c.answer << " / " << c.guess;
  }
}

}  // namespace
}  // namespace game
