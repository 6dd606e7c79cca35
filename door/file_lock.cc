#include "door/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "door/error_codes.h"
#include "door/plain_file.h"

namespace door {

FileLock::FileLock(int descriptor, LockMode mode, int location) : descriptor_(descriptor) {
  Acquire(mode, location);
}

FileLock::FileLock(const std::filesystem::path& path, LockMode mode, int location) {
  // A pipe in the lock file's place would hold the door in its open: refused instead.
  owned_ = OpenPlainFile(path, O_RDONLY | O_CREAT, location, 0666);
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
