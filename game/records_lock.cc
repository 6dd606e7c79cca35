#include "game/records_lock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "game/error_locations.h"
#include "game/text.h"

namespace game {
namespace {

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat first {}, second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

RecordsLockScope::RecordsLockScope(bool& held, const std::filesystem::path& players,
                                   const std::filesystem::path& queens)
    : held_(held) {
  if (held_) return;
  players_.emplace(players, door::LockMode::kExclusive, location::kPlayersLock);
  // Two names for one file (a data path the system cuts short at a zero byte, a link) take
  // one lock: a second lock of our own on it would wait for the first for ever.
  if (!SameFile(players, queens)) {
    queens_.emplace(queens, door::LockMode::kExclusive, location::kQueensLock);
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

PlayMarks::PlayMarks(const std::filesystem::path& lock_file) {
  int descriptor;
  do {
    descriptor = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) open_error_ = errno;
  descriptor_ = door::UniqueFd(descriptor);
}

void PlayMarks::MarkInCall() {
  if (descriptor_.Get() < 0) return;
  door::LockByte(descriptor_.Get(), kCallsByte, door::LockMode::kShared, true);
}

bool PlayMarks::MarkInPlay(std::string_view name) {
  if (descriptor_.Get() < 0) return true;
  ClearInPlay();
  const int64_t byte = PlayerByte(name);
  const int result = door::LockByte(descriptor_.Get(), byte, door::LockMode::kExclusive, false);
  if (result == EWOULDBLOCK) return false;
  if (result == 0) in_play_ = byte;
  return true;  // a file system without such locks: played unmarked
}

void PlayMarks::ClearInPlay() {
  if (!in_play_) return;
  door::UnlockByte(descriptor_.Get(), *in_play_);
  in_play_.reset();
}

int PlayMarks::HoldForReset(bool wait) {
  if (descriptor_.Get() < 0) return open_error_;
  return door::LockByte(descriptor_.Get(), kCallsByte, door::LockMode::kExclusive, wait);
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
