/*
 * Picks the level by inclusive upper bounds tested from the lowest up, so 6000 gives Peasant and
 * 6001 gives Squire.
 */
#include "game/queens_demotion.h"

namespace game {

std::string_view DemotionLevel(int64_t experience) {
  if (experience <= 6000) return "Peasant";
  if (experience <= 10000) return "Squire";
  if (experience <= 13000) return "Warrior";
  if (experience <= 18000) return "Swordswomen";
  return "Monarch";
}

}  // namespace game
