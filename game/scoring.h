#pragma once

#include <cstdint>
#include <string_view>

// The game's scoring tables.
namespace game {

// The level that gold buys: Peasant up to 6000, then Squire, Warrior, Swordswomen, Monarch,
// Sovereign, and Princess above 33000.
std::string_view LevelForGold(int64_t gold);

struct Award {
  int gold;
  int experience;
};
// The pay for a right answer on a try: 1000/300, 750/200, 500/100.
Award AwardForTry(int try_number);

// Adds to a number of points, holding it at the most a record field keeps.
int64_t AddPoints(int64_t points, int64_t more);

}  // namespace game
