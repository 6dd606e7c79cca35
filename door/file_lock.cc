/*
 * Both constructors end in Acquire, which locks through file_, and the destructor unlocks through
 * that same pointer.
 */
#include "door/file_lock.h"

#include <utility>

#include "door/file_failure.h"
#include "door/platform/file_system.h"
#include "door/run_end.h"

namespace door {

FileLock::FileLock(OpenFile& file, LockMode mode, int location) : file_(&file) {
  Acquire(mode, location);
}

FileLock::FileLock(FileSystem& files, const std::filesystem::path& path, LockMode mode,
                   int location) {
  // A pipe in the lock file's place would hold the door in its open: refused instead.
  OpenOptions options;
  options.create = true;
  options.permissions = 0666;
  CheckFile(files.Open(path, options, &owned_), location);
  file_ = owned_.get();
  // If this throws, the destructor never runs, so nothing is unlocked; owned_ is still destroyed.
  Acquire(mode, location);
}

void FileLock::Acquire(LockMode mode, int location) {
  if (const FileStatus status = file_->LockWhole(mode); status.Failed()) {
    throw RuntimeFailure(status.code, location);
  }
}

// Moving owned_ leaves the OpenFile at its address, so the copied file_ stays valid.
FileLock::FileLock(FileLock&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), owned_(std::move(other.owned_)) {}

FileLock::~FileLock() {
  // Members are destroyed after this body, so owned_ still exists here.
  if (file_ != nullptr) file_->UnlockWhole();
}

}  // namespace door
