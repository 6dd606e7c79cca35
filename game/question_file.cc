/*
 * Converts question records between plain text and the scrambled form kept in the file, and loads
 * them in file order. Encoding and decoding share one XOR routine and one key, so a changed key
 * makes existing files unreadable.
 */
#include "game/question_file.h"

#include <cstring>

#include "game/record_file.h"
#include "game/text.h"

namespace game {

// Applying the same key twice gives the text back. The key repeats along the text: with a
// three-character key, byte 4 uses key character 1.
std::string ScrambleText(std::string_view key, std::string_view text) {
  std::string result(text);
  if (key.empty()) return result;
  for (size_t i = 0; i < result.size(); ++i) {
    result[i] = static_cast<char>(result[i] ^ key[i % key.size()]);
  }
  return result;
}

QuestionRecord EncodeQuestion(int number, std::string_view question, std::string_view answer) {
  QuestionRecord record;
  record.Number.Set(DecimalText(number));
  // Padding to 58 characters comes before scrambling, so the blanks are scrambled too; blanks
  // added afterwards would decode to stray characters.
  FixedText<58> plain_question(question);
  FixedText<58> plain_answer(answer);
  record.Question.Set(ScrambleText(kScrambleKey, plain_question.Text()));
  record.Answer.Set(ScrambleText(kScrambleKey, plain_answer.Text()));
  return record;
}

Question DecodeQuestion(const QuestionRecord& record) {
  Question question;
  question.number = static_cast<int>(NumberValue(record.Number.Text()));
  // The decoded text keeps its padding blanks, so comparisons have to trim it.
  question.question = ScrambleText(kScrambleKey, record.Question.Text());
  question.answer = ScrambleText(kScrambleKey, record.Answer.Text());
  return question;
}

bool NumberFieldIs(const QuestionRecord& record, int number) {
  // Compares text, not values: a field holding "007" does not match 7.
  return TrimBlanks(record.Number.Text()) == DecimalText(number);
}

std::vector<QuestionRecord> ReadQuestionRecords(const std::filesystem::path& path, int location) {
  return QuestionRecordsOf(RecordFile(path, kQuestionRecordSize, location).ReadAll());
}

std::vector<QuestionRecord> QuestionRecordsOf(std::string_view bytes) {
  std::vector<QuestionRecord> records(bytes.size() / kQuestionRecordSize);
  if (!records.empty()) std::memcpy(records.data(), bytes.data(), records.size() * sizeof(QuestionRecord));
  return records;
}

}  // namespace game
