#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/records/fixed_field.h"

namespace door {
class FileSystem;
}  // namespace door

namespace game {

// One record of the question file VRQUEST1.DAT (119 bytes, no header): the question's number
// as digits padded with blanks (not scrambled), then the question and the answer, each padded
// with blanks to 58 characters and scrambled with ScrambleKey.
struct QuestionRecord {
  FixedText<3> Number;
  FixedText<58> Question;
  FixedText<58> Answer;
};
static_assert(sizeof(QuestionRecord) == 119, "a question record is 119 bytes in the file");

inline constexpr int64_t kQuestionRecordSize = 119;
inline constexpr size_t kQuestionTextWidth = 58;

// The key of the file format: every question file is scrambled with it. It hides the answers
// from a glance at the file; it is no secret.
inline constexpr std::string_view kScrambleKey = "QTRVM";

// Byte i of the text XOR byte ((i mod key length)) of the key; the same call scrambles and
// unscrambles. Any byte value goes through.
std::string ScrambleText(std::string_view key, std::string_view text);

// A question in the clear: its number and its two texts (58 characters, trailing blanks kept).
struct Question {
  int number = 0;
  std::string question;
  std::string answer;
};

// The record of a question: number left-justified, texts padded to 58 and scrambled.
QuestionRecord EncodeQuestion(int number, std::string_view question, std::string_view answer);
// The record's texts unscrambled over all 58 characters, its number field as stored.
Question DecodeQuestion(const QuestionRecord& record);
// Whether a record's number field, blanks removed at both ends, is the number's decimal text.
bool NumberFieldIs(const QuestionRecord& record, int number);

// The whole records in a question file's bytes, in file order; a partial tail is dropped.
std::vector<QuestionRecord> QuestionRecordsOf(std::string_view bytes);
// Every whole record of a question file, in file order (location for failures given). The
// file is opened read-only: a missing file is "File not found", and none is ever created.
std::vector<QuestionRecord> ReadQuestionRecords(door::FileSystem& files,
                                                const std::filesystem::path& path, int location);
// The check before the title: the question file is there and is a plain file. Throws
// door::RuntimeFailure at `location` naming it.
void CheckQuestionFile(door::FileSystem& files, const std::filesystem::path& path, int location);

}  // namespace game
