/*
 * Compares a device path with an open descriptor through the kernel's own identifiers, so one
 * terminal is recognised under different names.
 */
#include "door/platform/posix_device_checks.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace door {

// An empty result means stat succeeded; otherwise it is the system's error text.
std::string PosixDeviceChecks::Examine(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::strerror(errno);
  return {};
}

bool PosixDeviceChecks::SameTerminal(const std::string& path, int descriptor) {
  struct stat device {};
  if (stat(path.c_str(), &device) != 0) return false;
  struct stat line {};
  if (fstat(descriptor, &line) != 0) return false;
  if (device.st_dev == line.st_dev && device.st_ino == line.st_ino) return true;
  // Separate device nodes have different inodes yet may reach one device, which st_rdev
  // identifies.
  if (S_ISCHR(device.st_mode) && S_ISCHR(line.st_mode) && device.st_rdev == line.st_rdev) {
    return true;
  }
  // /dev/tty stands for the controlling terminal, whichever that is.
  const bool names_controlling_terminal =
      S_ISCHR(device.st_mode) && device.st_rdev == makedev(5, 0);
  // /dev/tty has its own device number, so the sessions are compared instead.
  return names_controlling_terminal && isatty(descriptor) && tcgetsid(descriptor) == getsid(0);
}

}  // namespace door
