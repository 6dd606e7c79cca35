#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "tests/soak/record_checks.h"

namespace vr::soak {

// What every node's caller has seen, for the check of the records: the last gold each
// player's screen showed and what answers given since may have earned. Shared by the nodes'
// threads; the last screen in time wins, whichever node it was on.
class Ledger {
 public:
  // A screen showed the player this gold: her record should now hold it.
  void Showed(std::string_view name, int64_t gold);
  // An answer she gave may have earned this much before any screen said so.
  void MayHold(std::string_view name, int64_t gold);
  ExpectedPlayers Expectation() const;
  // Between days, once the files were checked: what they hold is the new starting point, so
  // a fault is counted once. Players without a record hold nothing.
  void StartFrom(std::string_view players_file);

  // The names in a call now, so that a second node can be made to call with one of them.
  bool EnterCall(std::string_view name);  // false when she is in a call already
  void LeaveCall(std::string_view name);
  std::set<std::string> InCall() const;

 private:
  mutable std::mutex mutex_;
  ExpectedPlayers players_;
  std::multiset<std::string> in_call_;
};

}  // namespace vr::soak
