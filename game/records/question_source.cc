/*
 * Moves questions between the sysop's text form and the scrambled file form. ParseQuestionSource
 * splits each line at its tabs, converts the texts from UTF-8 to CP437 and sorts the outcome into
 * good questions, problems and warnings; BankProblems then adds the check on the bank's size.
 * QuestionFileBytes encodes the good questions into records, while DumpQuestionRecords goes the
 * other way and NotAQuestionFile tests raw bytes for the record format.
 */
#include "game/records/question_source.h"

#include <map>
#include <optional>

#include "door/screen/cp437.h"
#include "game/text.h"

namespace game {

namespace {

// Decodes one UTF-8 sequence at text[i]; nullopt for a malformed one.
std::optional<char32_t> NextCodePoint(std::string_view text, size_t& i) {
  // The caller must pass i < text.size(). On success i moves past the sequence; on failure it
  // stays where it was.
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  int extra;
  char32_t value;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else {
    return std::nullopt;
  }
  // The last continuation byte sits at i + extra and must lie inside the text: a two-byte lead at
  // index 4 of a 5-byte text is cut short, since 4 + 1 >= 5.
  if (i + extra >= text.size()) return std::nullopt;
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  // The least value each length may carry, indexed by the count of continuation bytes. It rejects
  // overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach. Surrogates and
  // values past 10FFFF are refused as well.
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (value < kLeast[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  i += static_cast<size_t>(extra) + 1;
  return value;
}

std::string CodePointName(char32_t code_point) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
  return name;
}

// A field's CP437 bytes, or the problem that stops it.
std::optional<std::string> ToCp437(std::string_view field, std::string_view what,
                                   std::string& problem) {
  std::string bytes;
  size_t i = 0;
  while (i < field.size()) {
    std::optional<char32_t> code_point = NextCodePoint(field, i);
    if (!code_point) {
      problem = std::string(what) + " is not valid UTF-8";
      return std::nullopt;
    }
    // Control characters are refused before the table is asked, so they can't slip into a record
    // through a CP437 mapping.
    std::optional<uint8_t> byte =
        *code_point < 32 ? std::nullopt : door::UnicodeToCp437(*code_point);
    if (!byte) {
      problem = std::string(what) + " has the character " + CodePointName(*code_point) +
                ", which has no CP437 form";
      return std::nullopt;
    }
    bytes += static_cast<char>(*byte);
  }
  return bytes;
}

// A line with k tabs gives k + 1 fields, empty ones included: "7", TAB, TAB, "x" gives three with
// an empty middle, and a stray tab inside an answer gives four. The views point into the line,
// which must outlive them.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

QuestionSource ParseQuestionSource(std::string_view text) {
  QuestionSource source;
  // The first line that used each valid number, for reporting repeats and for working out the
  // missing numbers at the end.
  std::map<int, int> line_of_number;
  int line_number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    start = end == std::string_view::npos ? text.size() : end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (TrimBlanks(line).empty() || line.front() == '#') continue;

    const auto report = [&](std::string message) {
      source.problems.push_back({line_number, std::move(message)});
    };
    std::vector<std::string_view> fields = SplitTabs(line);
    if (fields.size() != 3) {
      report("expected number, TAB, question, TAB, answer (found " +
             std::to_string(fields.size()) + " fields)");
      continue;
    }
    const std::string_view number_text = TrimBlanks(fields[0]);
    // The tests run left to right: digits and length come first, so NumberValue sees at most three
    // digits here. A zero in any spelling fails the range test, which leaves forms such as "007"
    // for the leading-zero test below.
    if (!AllDigits(number_text) || number_text.size() > 3 || NumberValue(number_text) < 1 ||
        NumberValue(number_text) > 500) {
      report("the number \"" + std::string(number_text) + "\" is not a number from 1 to 500");
      continue;
    }
    const int number = static_cast<int>(NumberValue(number_text));
    if (number_text.front() == '0') {
      report("the number " + std::string(number_text) + " has a leading zero");
      continue;
    }
    // From here on a fault clears this flag instead of skipping the line, so one pass can report a
    // repeated number, a bad question and a bad answer together.
    bool good = true;
    if (auto earlier = line_of_number.find(number); earlier != line_of_number.end()) {
      report("the number " + std::to_string(number) + " is used before, on line " +
             std::to_string(earlier->second));
      good = false;
    } else {
      // Recorded before the texts are checked, so a number whose line has a bad text still counts
      // as given and isn't listed as missing.
      line_of_number[number] = line_number;
    }

    std::string problem;
    std::optional<std::string> question = ToCp437(fields[1], "the question", problem);
    if (!question) {
      report(problem);
      good = false;
    } else if (question->size() > kQuestionTextWidth) {
      // The length is measured after conversion, one byte a character, so an accented letter
      // counts once although it takes two bytes in UTF-8.
      report("the question is " + std::to_string(question->size()) +
             " characters long; at most 58 fit");
      good = false;
    } else if (TrimBlanks(*question).empty()) {
      report("the question is empty");
      good = false;
    }
    std::optional<std::string> answer = ToCp437(fields[2], "the answer", problem);
    if (!answer) {
      report(problem);
      good = false;
    } else {
      if (answer->size() > kQuestionTextWidth) {
        report("the answer is " + std::to_string(answer->size()) +
               " characters long; at most 58 fit");
        good = false;
      }
      if (TrimBlanks(*answer).empty()) {
        report("the answer is empty");
        good = false;
      }
      for (char c : *answer) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 32 || byte > 126 || c == '*') {
          report(std::string("the answer has \"") +
                 door::Cp437ToUtf8(std::string_view(&c, 1), false) +
                 "\", which a caller cannot type");
          good = false;
          // One such report per answer is enough; later characters of the same answer aren't
          // listed.
          break;
        }
      }
    }
    // Testing good first also guarantees that the answer holds a value before it is dereferenced.
    if (good && TrimBlanks(*answer).size() < 4) {
      source.warnings.push_back(
          {line_number, "the answer is shorter than four characters, so QUIT cannot be typed"});
    }
    if (good) source.questions.push_back({number, std::move(*question), std::move(*answer)});
  }
  for (int number = 1; number <= 500; ++number) {
    if (!line_of_number.count(number)) source.missing.push_back(number);
  }
  return source;
}

std::vector<SourceProblem> BankProblems(const QuestionSource& source) {
  // A day asks this many; a smaller bank would leave a caller's day without its last questions.
  constexpr size_t kQuestionsADay = 10;
  // Works on a copy, so the source's own list keeps just the line problems.
  std::vector<SourceProblem> problems = source.problems;
  if (source.questions.size() < kQuestionsADay) {
    problems.push_back({0, "the bank has " + CountOf(source.questions.size(), "good question",
                                                     "good questions") +
                               "; a day asks ten, so it needs at least ten"});
  }
  return problems;
}

std::string NotAQuestionFile(std::string_view bytes) {
  if (bytes.empty()) return "it is empty";
  if (bytes.size() % kQuestionRecordSize != 0) {
    return "its size, " + CountOf(bytes.size(), "byte", "bytes") +
           ", is not a whole number of 119-byte records";
  }
  const std::vector<QuestionRecord> records = QuestionRecordsOf(bytes);
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string field = records[i].Number.Text();
    const std::string_view number = TrimBlanks(field);
    // AllDigits is false for an empty field, which keeps front() valid. Refusing a leading '0'
    // also rules out zero itself, so just the upper bound is left to test.
    if (!AllDigits(number) || number.front() == '0' || NumberValue(number) > 500) {
      return "record " + std::to_string(i + 1) + " has no question number from 1 to 500";
    }
  }
  return {};
}

std::string CountOf(size_t count, std::string_view singular, std::string_view plural) {
  return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

std::string DescribeNumbers(const std::vector<int>& numbers) {
  std::string text;
  // Each pass takes one run of consecutive numbers: 3, 4, 5, 9 first gives i = 0, j = 2 and "3-5",
  // then i = 3 adds ", 9". The numbers must be ascending for runs to be found.
  for (size_t i = 0; i < numbers.size();) {
    size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += std::to_string(numbers[i]);
    if (j > i) text += "-" + std::to_string(numbers[j]);
    i = j + 1;
  }
  return text;
}

std::string QuestionFileBytes(const std::vector<Question>& questions) {
  std::string bytes;
  for (const Question& question : questions) {
    QuestionRecord record = EncodeQuestion(question.number, question.question, question.answer);
    // The record's memory is its file form: the struct is asserted to be 119 bytes, so records
    // follow each other without gaps.
    bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
  }
  return bytes;
}

std::string DumpQuestionRecords(const std::vector<QuestionRecord>& records) {
  std::string text;
  const auto without_trailing_blanks = [](std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  for (const QuestionRecord& record : records) {
    Question question = DecodeQuestion(record);
    // The number is taken from the stored field rather than the decoded int, so unusual content
    // shows as it stands. In the two texts, leading blanks are kept and just the padding at the
    // end goes.
    text += door::Cp437ToUtf8(TrimBlanks(record.Number.Text()), false);
    text += '\t';
    text += door::Cp437ToUtf8(without_trailing_blanks(question.question), false);
    text += '\t';
    text += door::Cp437ToUtf8(without_trailing_blanks(question.answer), false);
    text += '\n';
  }
  return text;
}

}  // namespace game
