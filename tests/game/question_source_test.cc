// The sysop's question source: its problems, and a round trip through a question file.
#include <gtest/gtest.h>

#include "game/records/question_source.h"
#include "tests/game/temp_folder.h"

namespace game {
namespace {

// These tests run question-source text through the parser and check both what it rejects and what
// it keeps. The first feeds one text that mixes good and bad lines, then reads the problem list,
// the questions kept and the numbers still missing. The second carries a clean source on into the
// fixed-size records of a question file and dumps those back to text.
TEST(QuestionSourceTest, ReportsEveryProblemWithItsLineNumber) {
  const std::string source =
      "# a comment line\n"
      "1\tWhat is good?\tFine\n"
      "\n"
      "2\tNo answer here\n"                                           // line 4
      "501\tToo far?\tYes\n"                                          // line 5
      "1\tAgain?\tTwice\n"                                            // line 6
      "3\t" + std::string(59, 'q') + "\tLong\n"                       // line 7
      "4\tWhat answer?\tCaf\xc3\xa9\n"                                // line 8: typed? no
      "5\tA snowman \xe2\x98\x83?\tSnow\n"                            // line 9: no CP437 form
      "6\tA star?\tA*B\n"                                             // line 10
      "7\tBlank?\t   \n"                                             // line 11
      "8\tCaf\xc3\xa9 au lait?\tCoffee\r\n"                           // good, CP437 e acute
      "012\tLeading zero?\tNo\n"                                      // line 13
      "9\tBad bytes \xff?\tX\n";                                      // line 14
  const QuestionSource parsed = ParseQuestionSource(source);
  std::vector<int> lines;
  for (const SourceProblem& problem : parsed.problems) lines.push_back(problem.line);
  // Comment and blank lines yield no problem but still count, so the first bad line is 4.
  EXPECT_EQ(lines, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 13, 14}));
  ASSERT_EQ(parsed.questions.size(), 2u);
  EXPECT_EQ(parsed.questions[1].number, 8);
  // The two UTF-8 bytes of the e acute are kept as the single CP437 byte 0x82.
  EXPECT_EQ(parsed.questions[1].question, "Caf\x82 au lait?");
  // The carriage return of a CR LF line end is not part of the answer.
  EXPECT_EQ(parsed.questions[1].answer, "Coffee");
  EXPECT_EQ(parsed.missing.front(), 2);
  // Numbers 3 to 7 and 9 had unusable lines, yet they are reported as problems only, not as
  // missing too. Number 2, whose line has no answer field, is in both lists.
  EXPECT_EQ(DescribeNumbers(parsed.missing), "2, 10-500");
}

TEST(QuestionSourceTest, DumpGivesBackTheSourceItWasBuiltFrom) {
  const std::string source = testing::ReadFile(testing::FixturePath("questions_small.txt"));
  const QuestionSource parsed = ParseQuestionSource(source);
  ASSERT_TRUE(parsed.problems.empty());
  const std::string file = QuestionFileBytes(parsed.questions);
  // Each question takes 119 bytes with no separator, so two would fill 238.
  EXPECT_EQ(file.size(), parsed.questions.size() * 119);
  // Rebuilt from the parsed questions, because comments and blank lines do not survive into the
  // records.
  std::string expected;
  for (const Question& q : parsed.questions) {
    expected += std::to_string(q.number) + "\t" + q.question + "\t" + q.answer + "\n";
  }
  EXPECT_EQ(DumpQuestionRecords(QuestionRecordsOf(file)), expected);
}

}  // namespace
}  // namespace game
