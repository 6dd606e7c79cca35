// The sysop's question source, as vrquest reads it: any bytes. The good questions it finds
// must come back the same through the question file and its dump.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/records/question_file.h"
#include "game/records/question_source.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A record pads its texts with blanks, so trailing blanks of a source text do not survive.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const game::QuestionSource source = game::ParseQuestionSource(input);
  game::DescribeNumbers(source.missing);
  const std::string file = game::QuestionFileBytes(source.questions);
  VR_FUZZ_CHECK(file.size() == source.questions.size() * game::kQuestionRecordSize);
  const std::vector<game::QuestionRecord> records = game::QuestionRecordsOf(file);
  VR_FUZZ_CHECK(records.size() == source.questions.size());
  const game::QuestionSource again = game::ParseQuestionSource(game::DumpQuestionRecords(records));
  VR_FUZZ_CHECK(again.questions.size() == source.questions.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const game::Question decoded = game::DecodeQuestion(records[i]);
    VR_FUZZ_CHECK(game::NumberFieldIs(records[i], source.questions[i].number));
    VR_FUZZ_CHECK(again.questions[i].number == source.questions[i].number);
    VR_FUZZ_CHECK(WithoutTrailingBlanks(again.questions[i].question) ==
                  WithoutTrailingBlanks(source.questions[i].question));
    VR_FUZZ_CHECK(WithoutTrailingBlanks(again.questions[i].answer) ==
                  WithoutTrailingBlanks(source.questions[i].answer));
    VR_FUZZ_CHECK(decoded.answer.size() == game::kQuestionTextWidth);
  }
  return 0;
}
