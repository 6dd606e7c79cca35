// A sysop's console for a remote call: the terminal named by DOOR_CONSOLE shows the local
// screen and gives the sysop's keys. It must never be the caller's own line, or the caller
// would be handed the sysop's keys (and with them a shell).
#include "door/sysop_console.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "door/caller_screen.h"

namespace door {
namespace {

// True when a descriptor is open on the same file or the same terminal as the path's.
bool SameTerminal(const struct stat& device, int descriptor) {
  struct stat line {};
  if (fstat(descriptor, &line) != 0) return false;
  if (device.st_dev == line.st_dev && device.st_ino == line.st_ino) return true;
  if (S_ISCHR(device.st_mode) && S_ISCHR(line.st_mode) && device.st_rdev == line.st_rdev) {
    return true;
  }
  // /dev/tty stands for the controlling terminal, whichever that is.
  const bool names_controlling_terminal =
      S_ISCHR(device.st_mode) && device.st_rdev == makedev(5, 0);
  return names_controlling_terminal && isatty(descriptor) && tcgetsid(descriptor) == getsid(0);
}

}  // namespace

std::string SysopConsole::AttachSysopConsole(const Environment& environment) {
  const auto device = Lookup(environment, "DOOR_CONSOLE");
  if (!device || device->empty() || call_.LocalMode != 0) return {};

  struct stat device_status {};
  if (stat(device->c_str(), &device_status) != 0) {
    return "DOOR_CONSOLE " + *device + ": " + std::strerror(errno) + "; no sysop console";
  }
  std::vector<int> line_descriptors;
  if (call_.UseFossil != 0) line_descriptors = {STDIN_FILENO, STDOUT_FILENO};
  if (call_.LineHandle >= 0) line_descriptors.push_back(call_.LineHandle);
  if (platform_.line.WaitDescriptor() >= 0) {
    line_descriptors.push_back(platform_.line.WaitDescriptor());
  }
  for (int descriptor : line_descriptors) {
    if (SameTerminal(device_status, descriptor)) {
      return "DOOR_CONSOLE " + *device + " is the caller's line; no sysop console";
    }
  }

  std::string error = platform_.console.AttachTerminal(*device);
  if (!error.empty()) return "DOOR_CONSOLE " + *device + ": " + error + "; no sysop console";
  platform_.console.Invalidate();
  output_.PresentLocal();
  return {};
}

}  // namespace door
