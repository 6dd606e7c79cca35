// Virelanthorne: the door program a BBS starts once for each caller.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "door/command_line.h"
#include "door/door.h"
#include "door/environment.h"
#include "door/platform/posix_platform.h"
#include "game/game.h"
#include "game/product.h"

namespace {

// --help, --version and a start with no arguments answer on standard output before anything
// of a call is touched: no screen, no drop file, no error log.
bool PrintInfo(door::InfoRequest request) {
  // "  Version 3.2" gives "Virelanthorne 3.2".
  std::string_view version = game::kProductVersion;
  version.remove_prefix(std::min(version.size(), version.rfind(' ') + 1));
  std::string text = std::string(game::kProductName) + " " + std::string(version) + "\n";
  if (request == door::InfoRequest::kUsage) {
    text += "A trivia door for BBSes: run it once for each caller, in the play folder (the\n"
            "folder that holds SETUP.DAT).\n\n" +
            door::DoorUsage("virelanthorne") + "\nSee virelanthorne(6) and vrsetup(8).\n";
  }
  std::fputs(text.c_str(), stdout);
  return std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const door::InfoRequest request = door::RequestedInfo(arguments);
  if (request != door::InfoRequest::kNone) return PrintInfo(request) ? 0 : 1;
  // A mistyped option is not a configuration file's name: nothing of a call is started, so no
  // error log lands in whatever folder the door was typed in.
  if (const std::string unknown = door::UnknownOption(arguments); !unknown.empty()) {
    const std::string text = "virelanthorne: unknown option " + unknown + "\n" +
                             door::DoorUsage("virelanthorne");
    std::fputs(text.c_str(), stderr);
    return 2;
  }
  const door::Environment environment = door::EnvironmentFromProcess();
  door::PosixPlatform platform;
  door::Door door(platform.Get());
  game::Game game(door);
  return door.Run([&] { game.RunDoor(arguments, environment); });
}
