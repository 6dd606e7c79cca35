#include "game/records/records_lock.h"

#include <cerrno>
#include <string>

#include "door/platform/file_system.h"
#include "game/game_locations.h"
#include "game/text.h"

namespace game {

RecordsLockScope::RecordsLockScope(door::FileSystem& files, bool& held,
                                   const std::filesystem::path& players,
                                   const std::filesystem::path& queens)
    : held_(held) {
  if (held_) return;
  players_.emplace(files, players, door::LockMode::kExclusive, location::kPlayersLock);
  // Two names for one file (a data path the system cuts short at a zero byte, a link) take
  // one lock: a second lock of our own on it would wait for the first for ever.
  if (!files.SameFile(players, queens)) {
    queens_.emplace(files, queens, door::LockMode::kExclusive, location::kQueensLock);
  }
  held_ = true;
  took_ = true;
}

RecordsLockScope::~RecordsLockScope() {
  if (!took_) return;
  queens_.reset();
  players_.reset();
  held_ = false;
}

namespace {
constexpr int64_t kCallsByte = 0;
}  // namespace

PlayMarks::PlayMarks(door::FileSystem& files, const std::filesystem::path& lock_file) {
  door::OpenOptions options;
  options.access = door::OpenFor::kReadingAndWriting;
  options.create = true;
  options.permissions = 0666;
  options.plain_file_only = false;
  if (const door::FileStatus opened = files.Open(lock_file, options, &file_); opened.Failed()) {
    open_error_ = opened.system_error;
    file_.reset();
  }
}

PlayMarks::~PlayMarks() = default;

void PlayMarks::MarkInCall() {
  if (!file_) return;
  file_->LockByte(kCallsByte, door::LockMode::kShared, true);
}

bool PlayMarks::MarkInPlay(std::string_view name) {
  if (!file_) return true;
  ClearInPlay();
  const int64_t byte = PlayerByte(name);
  const door::FileStatus result = file_->LockByte(byte, door::LockMode::kExclusive, false);
  if (result.Busy()) return false;
  if (!result.Failed()) in_play_ = byte;
  return true;  // a file system without such locks: played unmarked
}

void PlayMarks::ClearInPlay() {
  if (!in_play_) return;
  file_->UnlockByte(*in_play_);
  in_play_.reset();
}

int PlayMarks::HoldForReset(bool wait) {
  if (!file_) return open_error_;
  const door::FileStatus result = file_->LockByte(kCallsByte, door::LockMode::kExclusive, wait);
  return result.Failed() ? result.system_error : 0;
}

int64_t PlayMarks::PlayerByte(std::string_view name) {
  const std::string key = UpperCase(TrimBlanks(name.substr(0, 30)));
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : key) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  // Past the calls' byte, within what a file offset can name.
  return 1 + static_cast<int64_t>(hash >> 2);
}

UndoOnFailure::~UndoOnFailure() {
  for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
    try {
      (*step)();
    } catch (...) {
    }
  }
}

}  // namespace game
