/*
 * Repeats the plain system calls until the transfer is complete, the file ends or a real error
 * comes; a call interrupted by a signal is simply made again.
 */
#include "door/platform/descriptor_io.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace door {

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A count of zero sets no errno, and trying again could loop for ever.
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

int WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<size_t>(written));
    // pwrite leaves the descriptor's position alone, so the offset has to follow by hand.
    offset += static_cast<off_t>(written);
  }
  return 0;
}

int ReadToEnd(int fd, std::string* bytes, size_t most) {
  char buffer[8192];
  size_t taken = 0;
  while (taken < most) {
    // The last read must not pass `most`: with 10000 and a full first read of 8192, the second
    // asks for 1808.
    const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, most - taken));
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) break;
    bytes->append(buffer, static_cast<size_t>(got));
    taken += static_cast<size_t>(got);
  }
  return 0;
}

int ReadFullyAt(int fd, char* data, size_t size, off_t offset, size_t* got) {
  *got = 0;
  while (*got < size) {
    const ssize_t n = ::pread(fd, data + *got, size - *got, offset + static_cast<off_t>(*got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    *got += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace door
