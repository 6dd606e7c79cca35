#include "game/bulletins_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace game {

int ReadWholeFile(const std::filesystem::path& path, std::string* bytes) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  bytes->clear();
  char buffer[8192];
  int error = 0;
  for (;;) {
    ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (got == 0) break;
    bytes->append(buffer, static_cast<size_t>(got));
  }
  ::close(descriptor);
  return error;
}

}  // namespace game
