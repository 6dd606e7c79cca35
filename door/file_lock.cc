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

namespace {

int ByteRange(int descriptor, int64_t offset, short type, bool wait) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(offset);
  range.l_len = 1;
  range.l_pid = 0;  // required of OFD locks
  while (::fcntl(descriptor, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range) != 0) {
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return EWOULDBLOCK;
    return errno;
  }
  return 0;
}

}  // namespace

int LockByte(int descriptor, int64_t offset, LockMode mode, bool wait) {
  return ByteRange(descriptor, offset,
                   static_cast<short>(mode == LockMode::kShared ? F_RDLCK : F_WRLCK), wait);
}

void UnlockByte(int descriptor, int64_t offset) {
  ByteRange(descriptor, offset, static_cast<short>(F_UNLCK), false);
}

}  // namespace door
