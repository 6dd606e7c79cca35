#include "door/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "door/error_codes.h"

namespace door {

FileLock::FileLock(int descriptor, LockMode mode, int location) : descriptor_(descriptor) {
  Acquire(mode, location);
}

FileLock::FileLock(const std::filesystem::path& path, LockMode mode, int location) {
  do {
    owned_ = UniqueFd(::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666));
  } while (owned_.Get() < 0 && errno == EINTR);
  if (owned_.Get() < 0) ThrowSystemFailure(errno, location, path.string());
  descriptor_ = owned_.Get();
  Acquire(mode, location);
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
    : descriptor_(std::exchange(other.descriptor_, -1)), owned_(std::move(other.owned_)) {}

FileLock::~FileLock() {
  if (descriptor_ >= 0) ::flock(descriptor_, LOCK_UN);
}

}  // namespace door
