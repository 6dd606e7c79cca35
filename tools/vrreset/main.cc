// vrreset: the sysop's reset of the game's scores, run between calls.
#include <iostream>
#include <string>
#include <string_view>

#include "door/platform/posix_clock.h"
#include "door/platform/posix_file_system.h"
#include "game/product.h"
#include "game/records/sysop_reset.h"

namespace {

// Printed on standard output when asked for, and by UsageError on standard error.
constexpr std::string_view kUsage =
    "usage: vrreset [--close-reign] [--yes] [--wait] [PLAY_FOLDER]\n"
    "       vrreset --help | --version\n"
    "  Removes the players file named by PLAY_FOLDER/SETUP.DAT (the current folder by\n"
    "  default), so every caller starts again as a new player. The queens list is kept.\n"
    "  --close-reign  also close the reign still marked C in the queens list, counting\n"
    "                 its days to today\n"
    "  --yes          do not ask before changing anything\n"
    "  --wait         wait for the calls in the game to end; without it a reset\n"
    "                 while a node is in a call is refused (exit code 3)\n";

// The 2 it returns is main's exit code, distinct from the 3 that the usage gives for a node in a
// call.
int UsageError(const std::string& problem) {
  std::cerr << "vrreset: " << problem << "\n" << kUsage;
  return 2;
}

}  // namespace

// The loop only collects choices in request, and the reset starts after the last argument is
// accepted. So "--yes --help" prints the usage and resets nothing, and a bad option after
// --close-reign changes nothing either.
int main(int argc, char** argv) {
  game::ResetRequest request;
  bool folder_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--close-reign") {
      request.close_reign = true;
    } else if (argument == "--yes" || argument == "-y") {
      request.assume_yes = true;
    } else if (argument == "--wait") {
      request.wait = true;
    } else if (argument == "--help" || argument == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (argument == "--version") {
      std::cout << game::VersionLine("vrreset");
      return 0;
    } else if (argument.starts_with("-") && argument.size() > 1) {
      return UsageError("unknown option " + std::string(argument));
    } else if (folder_given) {
      // The flag decides, not the path: an empty argument counts as a folder too, and a second
      // folder is refused even when it repeats the first.
      return UsageError("one play folder only: " + request.play_folder.string() + " and " +
                        std::string(argument));
    } else {
      request.play_folder = std::string(argument);
      folder_given = true;
    }
  }
  door::PosixClock clock;
  door::PosixFileSystem files;
  // Standard input goes along for the question that --yes does away with. The result is the
  // program's exit code.
  return game::RunSysopReset(files, request, std::cin, std::cout, clock.Now());
}
