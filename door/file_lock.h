#pragma once

#include <filesystem>

#include "door/unique_fd.h"

namespace door {

enum class LockMode { kShared, kExclusive };

// An advisory lock on a whole file, held for the object's life: shared for readers, exclusive
// for writers, so that doors on several nodes never see each other's half-written records.
//
// The lock belongs to one open description of the file (flock), not to the process: the data
// operations under it may open and close the file as often as they like without dropping it,
// and two locks this process takes through two descriptions exclude each other as they would
// between nodes. So take the lock once, around the whole operation, and never again inside it.
// Waiting for the lock blocks in the kernel (no polling); a signal does not abandon the wait,
// it is handled after the operation, between two steps.
class FileLock {
 public:
  // Locks an open descriptor, which the caller keeps and closes after the lock is gone.
  FileLock(int descriptor, LockMode mode, int location);
  // Opens the file at `path` for the lock alone (creating it empty when missing, as the data
  // operations would) and locks it. A failure to open throws RuntimeFailure at `location`.
  FileLock(const std::filesystem::path& path, LockMode mode, int location);
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&&) = delete;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  void Acquire(LockMode mode, int location);

  int descriptor_ = -1;  // the locked descriptor, -1 once moved from
  UniqueFd owned_;       // the descriptor opened for the lock alone, closed after unlocking
};

}  // namespace door
