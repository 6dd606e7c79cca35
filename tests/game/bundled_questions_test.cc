// The question bank the project ships: its source is clean and the file the build compiles
// from it holds every number from 1 to 500 with texts a caller can read and type.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "game/records/question_file.h"
#include "game/records/question_source.h"
#include "game/text.h"
#include "tests/game/temp_folder.h"

namespace game {
namespace {

// Checks the question bank at both ends of the build: the text source goes through the parser, and
// the built data file is split into records, each decoded and matched to its number. Printable
// serves the second check and accepts printable ASCII only, so a tab or accented letter fails.
bool Printable(std::string_view text) {
  for (char c : text) {
    if (static_cast<uint8_t>(c) < 32 || static_cast<uint8_t>(c) > 126) return false;
  }
  return true;
}

TEST(BundledQuestions, TheSourceHasNoProblemAndNoWarning) {
  const QuestionSource source =
      ParseQuestionSource(testing::ReadFile(VR_SOURCE_DIR "/data/questions.txt"));
  // ADD_FAILURE doesn't stop the test, so one run lists each problem and warning with its source
  // line.
  for (const SourceProblem& problem : source.problems) ADD_FAILURE() << problem.line << ": " << problem.message;
  for (const SourceProblem& warning : source.warnings) ADD_FAILURE() << warning.line << ": " << warning.message;
  EXPECT_TRUE(source.missing.empty()) << DescribeNumbers(source.missing);
  EXPECT_EQ(source.questions.size(), 500u);
}

// The caller sees the question and a hint of the answer's length: a word of the question
// that begins the answer (baud for Baudot, Sax for Saxophone) gives it away, letter case aside.
TEST(BundledQuestions, NoQuestionSpellsTheStartOfItsOwnAnswer) {
  const QuestionSource source =
      ParseQuestionSource(testing::ReadFile(VR_SOURCE_DIR "/data/questions.txt"));
  for (const Question& question : source.questions) {
    const std::string answer = UpperCase(TrimBlanks(question.answer));
    const std::string text = UpperCase(question.question);
    for (size_t start = 0; start < text.size();) {
      const auto letter = [&](size_t at) {
        return at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])) != 0;
      };
      size_t end = start;
      while (letter(end)) ++end;
      if (end - start >= 3) {
        EXPECT_FALSE(answer.starts_with(text.substr(start, end - start)))
            << question.number << ": " << question.question;
      }
      start = end + 1;
    }
  }
}

TEST(BundledQuestions, TheCompiledFileHoldsEveryNumberWithReadableTexts) {
  const std::vector<QuestionRecord> records =
      QuestionRecordsOf(testing::ReadFile(VR_BINARY_DIR "/play/VRQUEST1.DAT"));
  ASSERT_EQ(records.size(), 500u);
  std::set<int> numbers;
  for (const QuestionRecord& record : records) {
    const Question question = DecodeQuestion(record);
    int number = 0;
    // The number is found by trying each candidate against the record's field; 0 remains when none
    // fits.
    for (int candidate = 1; candidate <= 500; ++candidate) {
      if (NumberFieldIs(record, candidate)) number = candidate;
    }
    ASSERT_NE(number, 0) << "a record whose number is not 1-500";
    // With 500 records, each numbered 1-500, no repeats means no gaps.
    EXPECT_TRUE(numbers.insert(number).second) << number << " twice";
    EXPECT_EQ(question.question.size(), 58u) << number;
    EXPECT_EQ(question.answer.size(), 58u) << number;
    EXPECT_TRUE(Printable(question.question)) << number;
    EXPECT_TRUE(Printable(question.answer)) << number;
    // The hint masks letters with '*', so one in an answer would look like a letter still hidden.
    EXPECT_EQ(question.answer.find('*'), std::string::npos) << number;
    const size_t last = question.answer.find_last_not_of(' ');
    const size_t first = question.answer.find_first_not_of(' ');
    // In an all-blank answer both finds give npos, and the span below would come out as 1.
    ASSERT_NE(last, std::string::npos) << number;
    EXPECT_GE(last - first + 1, 4u) << number << ": QUIT must fit the answer field";
    EXPECT_NE(question.question.find_first_not_of(' '), std::string::npos) << number;
  }
  EXPECT_EQ(numbers.size(), 500u);
}

TEST(BundledQuestions, AnAnswerTooShortForQuitIsAWarningNotAProblem) {
  // "Abc" is one character short of QUIT and "Abcd" just fits; the absent numbers 3-500 don't
  // count as problems.
  const QuestionSource source = ParseQuestionSource("1\tWhat is it?\tAbc\n2\tAnd this?\tAbcd\n");
  EXPECT_TRUE(source.problems.empty());
  ASSERT_EQ(source.warnings.size(), 1u);
  EXPECT_EQ(source.warnings[0].line, 1);
  EXPECT_EQ(source.questions.size(), 2u);  // the game can still ask it
}

}  // namespace
}  // namespace game
