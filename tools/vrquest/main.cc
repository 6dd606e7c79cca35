// vrquest: the sysop's tool for question files.
//   vrquest build SOURCE OUT   compiles a UTF-8 question source into a question file
//   vrquest dump FILE          prints a question file back in the source form
//   vrquest check SOURCE       reports every problem of a source with its line number
// Exit codes: 0 done (check: no problem), 1 a problem or a file that could not be read or
// written, 2 a command line it does not know.
#include <iostream>
#include <string>
#include <string_view>

#include "door/platform/posix_file_system.h"
#include "game/product.h"
#include "tools/vrquest/question_commands.h"

namespace {

constexpr char kUsage[] =
    "usage: vrquest build SOURCE OUT\n"
    "       vrquest dump FILE\n"
    "       vrquest check SOURCE\n"
    "       vrquest --help | --version\n";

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

// What was wrong with the command line, then the usage.
int Usage(const std::string& problem) {
  std::cerr << "vrquest: " << problem << "\n" << kUsage;
  return 2;
}

// The arguments each command takes, after its name.
int ArgumentsOf(std::string_view command) {
  if (command == "build") return 2;
  if (command == "dump" || command == "check") return 1;
  return -1;
}

int Help() {
  std::cout << kUsage << kHelp;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage("a command is needed");
  const std::string command = argv[1];
  const bool help = command == "--help" || command == "-h" || command == "help";
  if ((help || command == "--version") && argc > 2) return Usage(command + " takes nothing more");
  if (help) return Help();
  if (command == "--version") {
    std::cout << game::VersionLine("vrquest");
    return 0;
  }
  for (int i = 2; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("-") && argument.size() > 1) {
      return Usage("unknown option " + std::string(argument));
    }
  }
  if (command.starts_with("-")) return Usage("unknown option " + command);
  const int wanted = ArgumentsOf(command);
  if (wanted < 0) return Usage("unknown command " + command);
  if (argc - 2 != wanted) {
    return Usage(command + (wanted == 2 ? " takes SOURCE and OUT" : " takes one file"));
  }
  door::PosixFileSystem files;
  if (command == "build") return vrquest::Build(files, argv[2], argv[3], std::cout, std::cerr);
  if (command == "dump") return vrquest::Dump(files, argv[2], std::cout, std::cerr);
  return vrquest::Check(files, argv[2], std::cout, std::cerr);
}
