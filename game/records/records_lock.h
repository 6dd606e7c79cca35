#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "door/file_lock.h"

namespace door {
class FileSystem;
class OpenFile;
}  // namespace door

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
  RecordsLockScope(door::FileSystem& files, bool& held, const std::filesystem::path& players,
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

// The marks of the calls in progress, in a lock file beside the players file (VRPLAY.LCK):
// its first byte is held shared by every node in a call and exclusively by the sysop's reset,
// which so never runs under a call; and a byte for each player's name (upper-cased, blanks
// removed at both ends, cut to 30 characters, as the look-up compares names) is held by the
// node where she plays, so the same player cannot play on two nodes at once. Every mark is a
// lock of this process's open lock file (door::OpenFile::LockByte): any end of the call lets
// go of it.
//
// Where the lock file cannot be opened or locked (a data folder the door may not write), the
// marks are not kept and the game plays as it did without them.
class PlayMarks {
 public:
  PlayMarks(door::FileSystem& files, const std::filesystem::path& lock_file);
  ~PlayMarks();

  // This node is in a call; waits while a reset runs.
  void MarkInCall();
  // She plays here now: false when she is in play on another node.
  bool MarkInPlay(std::string_view name);
  // Her play here has ended (her day, or a refusal at P).
  void ClearInPlay();

  // The reset's hold over every call: 0 once held, EWOULDBLOCK while a node is in a call
  // (unless `wait`), or an errno (one from opening the lock file, say). Held until the
  // object goes.
  int HoldForReset(bool wait);

  // The byte that marks a player, for a name as the look-up compares it.
  static int64_t PlayerByte(std::string_view name);

 private:
  std::unique_ptr<door::OpenFile> file_;
  int open_error_ = 0;  // why the lock file could not be opened (the system's error number)
  std::optional<int64_t> in_play_;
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
