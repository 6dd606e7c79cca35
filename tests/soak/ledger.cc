/*
 * Holds, under one mutex, the gold sums each player may have and the names now in calls. Showed
 * replaces a player's sums with one, MayHold adds another, Expectation copies them out for the
 * check of the records, and StartFrom then resets them from the file.
 */
#include "tests/soak/ledger.h"

#include <algorithm>
#include <cstring>

#include "game/records/player_record.h"
#include "game/text.h"

namespace vr::soak {

void Ledger::Showed(std::string_view name, int64_t gold) {
  std::lock_guard lock(mutex_);
  players_[NameKey(name)].gold = {gold};
}

void Ledger::MayHold(std::string_view name, int64_t gold) {
  std::lock_guard lock(mutex_);
  std::vector<int64_t>& candidates = players_[NameKey(name)].gold;
  // A name not seen before may also have nothing saved: MayHold of 500 leaves 0 and 500, so a
  // missing record still fits.
  if (candidates.empty()) candidates.push_back(0);
  if (std::find(candidates.begin(), candidates.end(), gold) == candidates.end()) {
    candidates.push_back(gold);
  }
}

ExpectedPlayers Ledger::Expectation() const {
  std::lock_guard lock(mutex_);
  return players_;
}

void Ledger::StartFrom(std::string_view players_file) {
  std::lock_guard lock(mutex_);
  for (auto& [key, expected] : players_) expected.gold = {0};
  std::set<std::string> seen;
  for (size_t at = 0; at + game::kPlayerRecordSize <= players_file.size();
       at += game::kPlayerRecordSize) {
    game::PlayerRecord record;
    std::memcpy(&record, players_file.data() + at, sizeof record);
    // The first record of a name is the one the game finds.
    const std::string key = NameKey(record.Name.View());
    if (seen.insert(key).second) players_[key].gold = {game::NumberValue(record.Gold.View())};
  }
}

bool Ledger::EnterCall(std::string_view name) {
  std::lock_guard lock(mutex_);
  const bool alone = !in_call_.contains(NameKey(name));
  in_call_.insert(NameKey(name));
  return alone;
}

void Ledger::LeaveCall(std::string_view name) {
  std::lock_guard lock(mutex_);
  const auto found = in_call_.find(NameKey(name));
  // By iterator one entry goes; erasing by key would drop the name while her call on another node
  // still runs.
  if (found != in_call_.end()) in_call_.erase(found);
}

std::set<std::string> Ledger::InCall() const {
  std::lock_guard lock(mutex_);
  return std::set<std::string>(in_call_.begin(), in_call_.end());
}

}  // namespace vr::soak
