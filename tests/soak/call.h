#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/support/node_folder.h"
#include "tests/soak/ledger.h"

namespace vr::soak {

// One call of the real program as a caller and her line make it: she plays with random
// answers (right, near, wrong, blanks, QUIT), looks at the listings, and leaves by the menu,
// or her line drops at one of the program's waits, or the program is killed (SIGKILL) after a
// key: at a moment drawn as a count of the bytes it sends, the moment her screen shows her
// gold changed, or the moment it shows "Correct!" for a right answer (what it shows must be on
// file by then).
struct CallPlan {
  std::string name;     // as the BBS writes it into DOOR.SYS
  uint64_t seed = 0;    // the random choices of the call
  int hang_up_at = 0;   // the wait (from 1) at which the line drops; 0: never
  int kill_at = 0;      // the wait (from 1) after whose key the program is killed; 0: never
  size_t kill_after_bytes = 0;
  bool kill_on_gold = false;  // killed once the screen shows new gold, instead of by bytes
  // Killed at the first "Correct!" from the wait kill_at on, instead of by bytes or gold.
  bool kill_on_correct = false;
};

enum class Ending { kLeft, kHungUp, kKilled, kRefused, kFault };

struct CallResult {
  Ending ending = Ending::kFault;
  int answers = 0;  // answers typed on the board
  bool crowned = false;
  std::vector<std::string> faults;  // what went wrong in the call itself
};

CallResult RunCall(const e2e::NodeFolder& node, const CallPlan& plan, Ledger& ledger);

}  // namespace vr::soak
