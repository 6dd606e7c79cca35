// vrquest: the sysop's tool for question files.
//   vrquest build SOURCE OUT   compiles a UTF-8 question source into a question file
//   vrquest dump FILE          prints a question file back in the source form
//   vrquest check SOURCE       reports every problem of a source with its line number
// Exit codes: 0 done (check: no problem), 1 a problem or a file that could not be read or
// written, 2 a command line it does not know.
#include <iostream>
#include <string>

#include "door/platform/posix_file_system.h"
#include "tools/vrquest/question_commands.h"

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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if ((command == "--help" || command == "-h" || command == "help") && argc == 2) return Help();
  door::PosixFileSystem files;
  if (command == "build" && argc == 4) {
    return vrquest::Build(files, argv[2], argv[3], std::cout, std::cerr);
  }
  if (command == "dump" && argc == 3) return vrquest::Dump(files, argv[2], std::cout, std::cerr);
  if (command == "check" && argc == 3) return vrquest::Check(files, argv[2], std::cout, std::cerr);
  return Usage();
}
