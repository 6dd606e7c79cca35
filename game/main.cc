// Virelanthorne: the door program a BBS starts once for each caller.
#include <string>
#include <vector>

#include "door/door.h"
#include "door/environment.h"
#include "door/platform/posix_platform.h"
#include "game/game.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const door::Environment environment = door::EnvironmentFromProcess();
  door::PosixPlatform platform;
  door::Door door(platform.Get());
  game::Game game(door);
  return door.Run([&] { game.RunDoor(arguments, environment); });
}
