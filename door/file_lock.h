#pragma once

#include <cstdint>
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

// A lock on one byte of a file the caller holds open, for marks that many nodes share in one
// file (a node in a call, a player in play). The lock belongs to the open description of the
// descriptor (an OFD lock): it goes when the descriptor is closed or the process ends, a crash
// or kill -9 included, so no mark outlives its holder; and two descriptors of one process
// exclude each other as two nodes do. The byte need not exist in the file.
// Returns 0 once held, EWOULDBLOCK when another holds it and `wait` is false, or the errno of
// a failure (ENOLCK and the like where the file system keeps no such locks).
int LockByte(int descriptor, int64_t offset, LockMode mode, bool wait);
void UnlockByte(int descriptor, int64_t offset);

}  // namespace door
