/*
 * Turns question text into a question file and back. Check and Build begin alike: the source is
 * read whole, parsed and asked for its problems, so both judge a source by the same rules. They
 * then part ways, Check to a tally on `out`, Build to a file put in place. Dump goes the other way
 * and makes sure that the bytes are a question file before it takes them apart. The commands share
 * no state: the caller hands in the file system and the streams.
 */
#include "tools/vrquest/question_commands.h"

#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "game/records/question_file.h"
#include "game/records/question_source.h"

namespace vrquest {
namespace {

// The sysop's own file, read whole as it is. A pipe is read to its end too, so that a source
// can come from another program (vrquest check /dev/stdin).
bool ReadWhole(door::FileSystem& files, const std::string& path, std::string& text,
               std::ostream& err) {
  // A folder gets its own message ahead of the read, whose failures are all told as "cannot read".
  if (files.KindOf(path) == door::PathKind::kFolder) {
    err << "vrquest: " << path << " is a folder, not a file\n";
    return false;
  }
  door::OpenOptions options;
  options.plain_file_only = false;
  // With the largest size_t as the limit no source is cut short, so only the status needs a look.
  door::WholeFile whole =
      files.ReadWholeFile(path, std::numeric_limits<size_t>::max(), options);
  if (whole.status.Failed()) {
    err << "vrquest: cannot read " << path << "\n";
    return false;
  }
  // `text` is set only on success, so a caller must test the result before using it.
  text = std::move(whole.bytes);
  return true;
}

// Gives lines such as bank.txt:12: message, or bank.txt: message when the line is 0.
void PrintProblems(const std::string& source_path,
                   const std::vector<game::SourceProblem>& problems, std::ostream& err) {
  for (const game::SourceProblem& problem : problems) {
    err << source_path;
    if (problem.line != 0) err << ":" << problem.line;  // 0: the whole source
    err << ": " << problem.message << "\n";
  }
}

void PrintWarnings(const std::string& source_path, const game::QuestionSource& source,
                   std::ostream& err) {
  for (const game::SourceProblem& warning : source.warnings) {
    err << source_path << ":" << warning.line << ": warning: " << warning.message << "\n";
  }
}

}  // namespace

int Check(door::FileSystem& files, const std::string& source_path, std::ostream& out,
          std::ostream& err) {
  std::string text;
  if (!ReadWhole(files, source_path, text, err)) return 1;
  const game::QuestionSource source = game::ParseQuestionSource(text);
  const std::vector<game::SourceProblem> problems = game::BankProblems(source);
  PrintProblems(source_path, problems, err);
  PrintWarnings(source_path, source, err);
  if (!source.missing.empty()) {
    err << source_path << ": numbers missing from 1-500: "
      << game::DescribeNumbers(source.missing) << "\n";
  }
  // Warnings and missing numbers are told, but the game plays such a bank: only a problem
  // fails the check.
  out << game::CountOf(source.questions.size(), "good question", "good questions") << ", "
      << game::CountOf(problems.size(), "problem", "problems") << ", "
      << game::CountOf(source.warnings.size(), "warning", "warnings") << ", "
      << game::CountOf(source.missing.size(), "number missing", "numbers missing") << "\n";
  return problems.empty() ? 0 : 1;
}

int Build(door::FileSystem& files, const std::string& source_path, const std::string& out_path,
          std::ostream& out, std::ostream& err) {
  std::string text;
  if (!ReadWhole(files, source_path, text, err)) return 1;
  const game::QuestionSource source = game::ParseQuestionSource(text);
  const std::vector<game::SourceProblem> problems = game::BankProblems(source);
  // Tested before Replace is called, so a source with problems leaves an earlier file at out_path
  // as it was.
  if (!problems.empty()) {
    PrintProblems(source_path, problems, err);
    err << "vrquest: " << out_path << " not written\n";
    return 1;
  }
  if (!source.missing.empty()) {
    err << source_path << ": warning: numbers missing from 1-500 (the game skips them): "
      << game::DescribeNumbers(source.missing) << "\n";
  }
  PrintWarnings(source_path, source, err);
  // Written beside and renamed into place, so a game starting meanwhile reads the old file or
  // the new one, never half of one.
  const door::FileStatus wrote = files.Replace(out_path, game::QuestionFileBytes(source.questions));
  if (wrote.Failed()) {
    // A system_error of 0 means there is no system error number to put into words, so the status's
    // own sentence is shown in its place.
    err << "vrquest: cannot write " << out_path << ": "
        << (wrote.system_error != 0 ? std::strerror(wrote.system_error) : wrote.detail) << "\n";
    return 1;
  }
  out << game::CountOf(source.questions.size(), "question", "questions") << " written to "
      << out_path << "\n";
  return 0;
}

int Dump(door::FileSystem& files, const std::string& file_path, std::ostream& out,
         std::ostream& err) {
  std::string bytes;
  if (!ReadWhole(files, file_path, bytes, err)) return 1;
  // An empty answer means the bytes are a question file; only then are they split into records.
  if (const std::string why = game::NotAQuestionFile(bytes); !why.empty()) {
    err << "vrquest: " << file_path << " is not a question file: " << why << "\n";
    return 1;
  }
  out << game::DumpQuestionRecords(game::QuestionRecordsOf(bytes));
  return 0;
}

}  // namespace vrquest
