/*
 * Turns questions into fixed-width scrambled records and back, and loads such records from a file.
 * Encoding and decoding share ScrambleText, since a second XOR with the same key undoes the first.
 * Loading leaves the records scrambled: DecodeQuestion must run before their texts are shown or
 * compared, while NumberFieldIs works on them directly.
 */
#include "game/records/question_file.h"

#include <limits>
#include <memory>

#include "door/failure.h"
#include "door/file_failure.h"
#include "door/platform/file_system.h"
#include "door/record_bytes.h"
#include "game/text.h"

namespace game {

std::string ScrambleText(std::string_view key, std::string_view text) {
  std::string result(text);
  if (key.empty()) return result;
  for (size_t i = 0; i < result.size(); ++i) {
    // The key repeats, so with five key bytes, byte 5 meets key[0] again. "A" (65) under "Q" (81)
    // gives 16, and 16 XOR 81 is 65 again.
    result[i] = static_cast<char>(result[i] ^ key[i % key.size()]);
  }
  return result;
}

QuestionRecord EncodeQuestion(int number, std::string_view question, std::string_view answer) {
  QuestionRecord record;
  record.Number.Set(DecimalText(number));
  // Padding comes before scrambling so that the blanks are scrambled too. Blanks added afterwards
  // would be plain, and decoding would turn them into stray characters.
  FixedText<58> plain_question(question);
  FixedText<58> plain_answer(answer);
  record.Question.Set(ScrambleText(kScrambleKey, plain_question.Text()));
  record.Answer.Set(ScrambleText(kScrambleKey, plain_answer.Text()));
  return record;
}

Question DecodeQuestion(const QuestionRecord& record) {
  Question question;
  question.number = static_cast<int>(NumberValue(record.Number.Text()));
  question.question = ScrambleText(kScrambleKey, record.Question.Text());
  question.answer = ScrambleText(kScrambleKey, record.Answer.Text());
  return question;
}

bool NumberFieldIs(const QuestionRecord& record, int number) {
  // Compared as text, so "7" padded with blanks matches 7 but "007" does not.
  return TrimBlanks(record.Number.Text()) == DecimalText(number);
}

std::vector<QuestionRecord> ReadQuestionRecords(door::FileSystem& files,
                                                const std::filesystem::path& path, int location) {
  // Read only: the door never makes a question file, not even an empty one where the sysop's
  // is missing.
  const door::WholeFile whole = files.ReadWholeFile(path, std::numeric_limits<size_t>::max());
  door::CheckFile(whole.status, location);
  return QuestionRecordsOf(whole.bytes);
}

void CheckQuestionFile(door::FileSystem& files, const std::filesystem::path& path, int location) {
  std::unique_ptr<door::OpenFile> file;
  const door::FileStatus opened = files.Open(path, door::OpenOptions{}, &file);
  if (opened.Failed()) {
    // Other failures keep their own report; only a missing file gets the longer message.
    if (opened.code != door::kErrFileNotFound) door::ThrowFileFailure(opened, location);
    throw door::RuntimeFailure(opened.code, location,
                               path.string() + " was not found, nor " +
                                   path.filename().string() + " in any letter case there; " +
                                   "vrquest builds it from a question source");
  }
}

std::vector<QuestionRecord> QuestionRecordsOf(std::string_view bytes) {
  return door::WholeRecordsOf<QuestionRecord>(bytes);
}

}  // namespace game
