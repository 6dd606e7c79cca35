#pragma once

#include <filesystem>
#include <memory>

#include "door/lock_mode.h"

namespace door {
class FileSystem;
class OpenFile;
}  // namespace door

namespace door {

// An advisory lock on a whole file, held for the object's life: shared for readers, exclusive
// for writers, so that doors on several nodes never see each other's half-written records.
//
// The lock belongs to one open file, not to the process: the data operations under it may
// open and close the file as often as they like without dropping it, and two locks this
// process takes through two opens exclude each other as they would between nodes. So take the
// lock once, around the whole operation, and never again inside it. Waiting for the lock
// blocks in the kernel (no polling); a signal does not abandon the wait, it is handled after
// the operation, between two steps.
class FileLock {
 public:
  // Locks an open file, which the caller keeps and closes after the lock is gone. A failure
  // throws RuntimeFailure at `location`.
  FileLock(OpenFile& file, LockMode mode, int location);
  // Opens the file at `path` for the lock alone (creating it empty when missing, as the data
  // operations would) and locks it. A failure to open throws RuntimeFailure at `location`.
  FileLock(FileSystem& files, const std::filesystem::path& path, LockMode mode, int location);
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&&) = delete;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  void Acquire(LockMode mode, int location);

  OpenFile* file_ = nullptr;        // the locked file, null once moved from
  std::unique_ptr<OpenFile> owned_;  // the file opened for the lock alone
};

}  // namespace door
