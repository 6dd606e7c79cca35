#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "door/file_lock.h"

namespace game {

// One exclusive lock over the players file and the queens list together, for the sequences
// that read the reigning Queen and write her back (crediting her share, saving her record,
// a coronation) and for a player's save: a door on another node then waits, and never sees
// or undoes half of such a sequence. The players file is always locked first, so two nodes
// never wait on each other.
//
// `held` says whether this run already holds the lock; a scope inside another takes nothing,
// and the file operations under it are told not to lock again (a second lock of our own
// would wait for the first).
class RecordsLockScope {
 public:
  RecordsLockScope(bool& held, const std::filesystem::path& players,
                   const std::filesystem::path& queens);
  ~RecordsLockScope();
  RecordsLockScope(const RecordsLockScope&) = delete;
  RecordsLockScope& operator=(const RecordsLockScope&) = delete;

 private:
  bool& held_;
  bool took_ = false;
  std::optional<door::FileLock> players_;
  std::optional<door::FileLock> queens_;
};

// The steps that put back what a sequence of writes changed, run (newest first) when the
// sequence fails before Commit: a coronation that cannot finish leaves both files as they
// were. Each step is tried whatever the others do; a step's own failure is left unreported,
// the sequence's failure being the one that counts.
class UndoOnFailure {
 public:
  UndoOnFailure() = default;
  ~UndoOnFailure();
  UndoOnFailure(const UndoOnFailure&) = delete;
  UndoOnFailure& operator=(const UndoOnFailure&) = delete;

  void Add(std::function<void()> step) { steps_.push_back(std::move(step)); }
  void Commit() { steps_.clear(); }

 private:
  std::vector<std::function<void()>> steps_;
};

}  // namespace game
