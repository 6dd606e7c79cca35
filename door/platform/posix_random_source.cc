#include "door/platform/posix_random_source.h"

#include <sys/random.h>

#include <cerrno>

namespace door {

bool PosixRandomSource::Fill(unsigned char* bytes, size_t size) {
  size_t filled = 0;
  while (filled < size) {
    // A large request may come back short, and a signal may interrupt one: ask for the rest.
    const ssize_t got = ::getrandom(bytes + filled, size - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    filled += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace door
