// vrquest: the sysop's tool for question files.
//   vrquest build SOURCE OUT   compiles a UTF-8 question source into a question file
//   vrquest dump FILE          prints a question file back in the source form
//   vrquest check SOURCE       reports every problem of a source with its line number
// Exit codes: 0 done (check: no problem), 1 a problem or a file that could not be read or
// written, 2 a command line it does not know.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "door/platform/posix_file_system.h"
#include "game/records/question_file.h"
#include "game/records/question_source.h"

namespace {

constexpr char kUsage[] =
    "usage: vrquest build SOURCE OUT\n"
    "       vrquest dump FILE\n"
    "       vrquest check SOURCE\n";

constexpr char kHelp[] =
    "\n"
    "  check SOURCE      report every problem of a question source, with its line number;\n"
    "                    exit 0 when there is none, 1 when there is one\n"
    "  build SOURCE OUT  compile a source into a question file (VRQUEST1.DAT); nothing is\n"
    "                    written when check would report a problem\n"
    "  dump FILE         print a question file back as a source\n"
    "\n"
    "A source is UTF-8 text, one question a line: number (1-500), TAB, question, TAB,\n"
    "answer. Blank lines and lines starting with # are ignored. A bank needs at least ten\n"
    "good questions, since a day asks ten.\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

int Help() {
  std::cout << kUsage << kHelp;
  return 0;
}

bool ReadWhole(const std::string& path, std::string& text) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    std::cerr << "vrquest: " << path << " is a folder, not a file\n";
    return false;
  }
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

void PrintProblems(const std::string& source_path,
                   const std::vector<game::SourceProblem>& problems) {
  for (const game::SourceProblem& problem : problems) {
    std::cerr << source_path;
    if (problem.line != 0) std::cerr << ":" << problem.line;  // 0: the whole source
    std::cerr << ": " << problem.message << "\n";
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
  const std::vector<game::SourceProblem> problems = game::BankProblems(source);
  PrintProblems(source_path, problems);
  PrintWarnings(source_path, source);
  if (!source.missing.empty()) {
    std::cerr << source_path << ": numbers missing from 1-500: "
              << game::DescribeNumbers(source.missing) << "\n";
  }
  // Warnings and missing numbers are told, but the game plays such a bank: only a problem
  // fails the check.
  std::cout << game::CountOf(source.questions.size(), "good question", "good questions") << ", "
            << game::CountOf(problems.size(), "problem", "problems") << ", "
            << game::CountOf(source.warnings.size(), "warning", "warnings") << ", "
            << game::CountOf(source.missing.size(), "number missing", "numbers missing") << "\n";
  return problems.empty() ? 0 : 1;
}

int Build(const std::string& source_path, const std::string& out_path) {
  std::string text;
  if (!ReadWhole(source_path, text)) return 1;
  const game::QuestionSource source = game::ParseQuestionSource(text);
  const std::vector<game::SourceProblem> problems = game::BankProblems(source);
  if (!problems.empty()) {
    PrintProblems(source_path, problems);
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
  door::PosixFileSystem files;
  const int error =
      files.Replace(out_path, game::QuestionFileBytes(source.questions)).system_error;
  if (error != 0) {
    std::cerr << "vrquest: cannot write " << out_path << ": " << std::strerror(error) << "\n";
    return 1;
  }
  std::cout << game::CountOf(source.questions.size(), "question", "questions") << " written to "
            << out_path << "\n";
  return 0;
}

int Dump(const std::string& file_path) {
  std::string bytes;
  if (!ReadWhole(file_path, bytes)) return 1;
  if (const std::string why = game::NotAQuestionFile(bytes); !why.empty()) {
    std::cerr << "vrquest: " << file_path << " is not a question file: " << why << "\n";
    return 1;
  }
  std::cout << game::DumpQuestionRecords(game::QuestionRecordsOf(bytes));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if ((command == "--help" || command == "-h" || command == "help") && argc == 2) return Help();
  if (command == "build" && argc == 4) return Build(argv[2], argv[3]);
  if (command == "dump" && argc == 3) return Dump(argv[2]);
  if (command == "check" && argc == 3) return Check(argv[2]);
  return Usage();
}
