#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/records/question_file.h"

// The sysop's text form of a question file: UTF-8, one question a line as number, TAB,
// question, TAB, answer; blank lines and lines starting with "#" are ignored.
namespace game {

struct SourceProblem {
  int line = 0;          // 0 for a problem of the whole source
  std::string message;
};

struct QuestionSource {
  std::vector<Question> questions;      // the good lines, in source order, texts in CP437
  std::vector<SourceProblem> problems;  // every line that cannot become a good record
  std::vector<int> missing;             // numbers of 1-500 no line gives
  // Good lines the game can still ask but that play badly: an answer shorter than four
  // characters leaves no room for QUIT in the answer field.
  std::vector<SourceProblem> warnings;
};

// Reads a source and reports every problem with its line number: a line that is not three
// fields, a number outside 1-500 or used twice, text that is not UTF-8 or has a character
// with no CP437 form, a field longer than 58 characters, an empty field, and an answer a
// caller cannot type (anything but printable ASCII, or a "*", which the line drops).
QuestionSource ParseQuestionSource(std::string_view text);

// Every problem that keeps a source from being a playable bank: the problems of its lines, and
// a bank too small for one day's play (fewer good questions than a day asks), which is a
// problem of the whole source (line 0).
std::vector<SourceProblem> BankProblems(const QuestionSource& source);

// Why these bytes are not a question file (empty, a size that is not whole 119-byte records,
// a record whose number is not 1-500), or an empty text when they are one.
std::string NotAQuestionFile(std::string_view bytes);

// "1 question", "2 questions": a count with its noun, singular for one.
std::string CountOf(size_t count, std::string_view singular, std::string_view plural);

// Missing numbers as short ranges: "31-499, 500".
std::string DescribeNumbers(const std::vector<int>& numbers);

// The bytes of a question file holding these questions in order.
std::string QuestionFileBytes(const std::vector<Question>& questions);

// A question file's records back in the source form (trailing blanks of the texts dropped).
std::string DumpQuestionRecords(const std::vector<QuestionRecord>& records);

}  // namespace game
