// vrquest: the sysop's tool for question files.
//   vrquest build SOURCE OUT   compiles a UTF-8 question source into a question file
//   vrquest dump FILE          prints a question file back in the source form
//   vrquest check SOURCE       reports every problem of a source with its line number
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "door/atomic_file.h"
#include "game/question_file.h"
#include "game/question_source.h"

namespace {

int Usage() {
  std::cerr << "usage: vrquest build SOURCE OUT\n"
               "       vrquest dump FILE\n"
               "       vrquest check SOURCE\n";
  return 2;
}

bool ReadWhole(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::cerr << "vrquest: cannot read " << path << "\n";
    return false;
  }
  std::ostringstream buffer;
  buffer << file.rdbuf();
  text = buffer.str();
  return true;
}

void PrintProblems(const std::string& source_path, const game::QuestionSource& source) {
  for (const game::SourceProblem& problem : source.problems) {
    std::cerr << source_path << ":" << problem.line << ": " << problem.message << "\n";
  }
}

void PrintWarnings(const std::string& source_path, const game::QuestionSource& source) {
  for (const game::SourceProblem& warning : source.warnings) {
    std::cerr << source_path << ":" << warning.line << ": warning: " << warning.message << "\n";
  }
}

int Check(const std::string& source_path) {
  std::string text;
  if (!ReadWhole(source_path, text)) return 1;
  const game::QuestionSource source = game::ParseQuestionSource(text);
  PrintProblems(source_path, source);
  PrintWarnings(source_path, source);
  if (!source.missing.empty()) {
    std::cerr << source_path << ": numbers missing from 1-500: "
              << game::DescribeNumbers(source.missing) << "\n";
  }
  const bool clean =
      source.problems.empty() && source.warnings.empty() && source.missing.empty();
  std::cout << source.questions.size() << " good questions, " << source.problems.size()
            << " problems, " << source.warnings.size() << " warnings, " << source.missing.size()
            << " numbers missing\n";
  return clean ? 0 : 1;
}

int Build(const std::string& source_path, const std::string& out_path) {
  std::string text;
  if (!ReadWhole(source_path, text)) return 1;
  const game::QuestionSource source = game::ParseQuestionSource(text);
  if (!source.problems.empty()) {
    PrintProblems(source_path, source);
    std::cerr << "vrquest: " << out_path << " not written\n";
    return 1;
  }
  if (!source.missing.empty()) {
    std::cerr << source_path << ": warning: numbers missing from 1-500 (the game skips them): "
              << game::DescribeNumbers(source.missing) << "\n";
  }
  PrintWarnings(source_path, source);
  // Written beside and renamed into place, so a game starting meanwhile reads the old file or
  // the new one, never half of one.
  const int error = door::TryReplaceFileContents(out_path, game::QuestionFileBytes(source.questions));
  if (error != 0) {
    std::cerr << "vrquest: cannot write " << out_path << ": " << std::strerror(error) << "\n";
    return 1;
  }
  std::cout << source.questions.size() << " questions written to " << out_path << "\n";
  return 0;
}

int Dump(const std::string& file_path) {
  std::string bytes;
  if (!ReadWhole(file_path, bytes)) return 1;
  std::cout << game::DumpQuestionRecords(game::QuestionRecordsOf(bytes));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "build" && argc == 4) return Build(argv[2], argv[3]);
  if (command == "dump" && argc == 3) return Dump(argv[2]);
  if (command == "check" && argc == 3) return Check(argv[2]);
  return Usage();
}
