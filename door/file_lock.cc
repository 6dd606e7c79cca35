#include "door/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "door/error_codes.h"

namespace door {

FileLock::FileLock(int descriptor, LockMode mode, int location) : descriptor_(descriptor) {
  Acquire(mode, location);
}

FileLock::FileLock(const std::filesystem::path& path, LockMode mode, int location) {
  do {
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
  } while (descriptor_ < 0 && errno == EINTR);
  if (descriptor_ < 0) ThrowSystemFailure(errno, location, path.string());
  owns_descriptor_ = true;
  try {
    Acquire(mode, location);
  } catch (...) {
    ::close(descriptor_);
    throw;
  }
}

void FileLock::Acquire(LockMode mode, int location) {
  const int operation = mode == LockMode::kShared ? LOCK_SH : LOCK_EX;
  while (::flock(descriptor_, operation) != 0) {
    if (errno == EINTR) continue;
    // A file system that keeps no locks (some network and FUSE mounts): the files are used
    // as they always were, unlocked, rather than every operation on them failing.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) return;
    ThrowSystemFailure(errno, location);
  }
}

FileLock::FileLock(FileLock&& other) noexcept
    : descriptor_(other.descriptor_), owns_descriptor_(other.owns_descriptor_) {
  other.descriptor_ = -1;
  other.owns_descriptor_ = false;
}

FileLock::~FileLock() {
  if (descriptor_ < 0) return;
  ::flock(descriptor_, LOCK_UN);
  if (owns_descriptor_) ::close(descriptor_);
}

}  // namespace door
