// The question file's record and its scrambling.
#include <gtest/gtest.h>

#include <cstring>

#include "game/records/question_file.h"
#include "game/text.h"
#include "tests/game/records_harness.h"
#include "tests/support/game_access.h"

namespace game {
namespace {

TEST(ScrambleTextTest, TwiceGivesBackEveryByteValue) {
  std::string every_byte;
  // The counter is an int because a char-sized one could never reach 256, and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  EXPECT_EQ(ScrambleText(kScrambleKey, ScrambleText(kScrambleKey, every_byte)), every_byte);
  // Without this a ScrambleText that returned its input unchanged would pass the round trip above.
  EXPECT_NE(ScrambleText(kScrambleKey, every_byte), every_byte);
}

TEST(ScrambleTextTest, RunsAlongTheKeyAndAKeyCharacterGivesZero) {
  // The numbers below rest on this length: 5 characters and the first 2 again make 7, so the sixth
  // and seventh meet the start of the key a second time.
  ASSERT_EQ(kScrambleKey.size(), 5u);
  const std::string text = std::string(kScrambleKey) + std::string(kScrambleKey.substr(0, 2));
  EXPECT_EQ(ScrambleText(kScrambleKey, text), std::string(7, '\0'));
  EXPECT_EQ(ScrambleText(kScrambleKey, std::string(7, '\0')), text);
}

TEST(QuestionRecordTest, TextsArePaddedThenScrambledAndComeBackWithTheirBlanks) {
  const QuestionRecord record = EncodeQuestion(7, "Who?", "Loki");
  const std::string bytes = door::BytesOf(record);
  // The number is left-justified in three bytes and is not scrambled; the question's 58 characters
  // start right after it, at offset 3.
  EXPECT_EQ(bytes.substr(0, 3), "7  ");
  // The padding blanks are scrambled like every other character.
  EXPECT_EQ(bytes.substr(3, 58), ScrambleText(kScrambleKey, "Who?" + std::string(54, ' ')));
  // Decoding does not trim, so whoever shows or compares these texts has to allow for the blanks.
  const Question back = DecodeQuestion(record);
  EXPECT_EQ(back.question, "Who?" + std::string(54, ' '));
  EXPECT_EQ(back.answer, "Loki" + std::string(54, ' '));
}

TEST(QuestionRecordTest, TheNumberFieldMatchesByItsDigitsAlone) {
  struct Case {
    const char* field;
    bool matches_12;
  } cases[] = {{"12 ", true}, {" 12", true}, {"012", false}, {"120", false}, {"1 2", false}};
  for (const Case& c : cases) {
    QuestionRecord record;
    // The field is set directly because EncodeQuestion would only give the left-justified
    // spelling. The match is on text, not value: "012" is refused although it spells 12, and "120"
    // although it begins with 12.
    std::memcpy(record.Number.bytes.data(), c.field, 3);
    EXPECT_EQ(NumberFieldIs(record, 12), c.matches_12) << '"' << c.field << '"';
  }
}

TEST(QuestionRecordTest, APartialTailRecordIsNotCounted) {
  const QuestionRecord one = EncodeQuestion(1, "Q", "A");
  std::string bytes = door::BytesOf(one);
  // A record takes at least 3 + 58 + 58 = 119 bytes, so these 100 cannot make a second one.
  bytes += bytes.substr(0, 100);
  EXPECT_EQ(QuestionRecordsOf(bytes).size(), 1u);
}

TEST(LoadQuestionTest, TheFirstOfTwoRecordsWithTheSameNumberIsAsked) {
  testing::RecordsHarness h;
  std::string bytes;
  for (const QuestionRecord& record :
       {EncodeQuestion(7, "Seven first?", "One"), EncodeQuestion(12, "Twelve?", "Two"),
        EncodeQuestion(7, "Seven again?", "Three")}) {
    bytes += door::BytesOf(record);
  }
  h.Put("VRQUEST1.DAT", bytes);
  ASSERT_TRUE(OrderOf(h.game).LoadQuestion(7));
  EXPECT_EQ(TrimBlanks(DrawOf(h.game).question_text), "Seven first?");
  EXPECT_EQ(TrimBlanks(DrawOf(h.game).answer_text), "One");
  EXPECT_EQ(DrawOf(h.game).question_count, 1);
}

}  // namespace
}  // namespace game
