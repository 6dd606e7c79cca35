#include "game/records_lock.h"

#include "game/error_locations.h"

namespace game {

RecordsLockScope::RecordsLockScope(bool& held, const std::filesystem::path& players,
                                   const std::filesystem::path& queens)
    : held_(held) {
  if (held_) return;
  players_.emplace(players, door::LockMode::kExclusive, location::kPlayersLock);
  queens_.emplace(queens, door::LockMode::kExclusive, location::kQueensLock);
  held_ = true;
  took_ = true;
}

RecordsLockScope::~RecordsLockScope() {
  if (!took_) return;
  queens_.reset();
  players_.reset();
  held_ = false;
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
