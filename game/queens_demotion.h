#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// The level a dethroned Queen falls to, chosen by her experience points: the gold bands of
// the level table below Sovereign, so she never keeps a level above Monarch.
std::string_view DemotionLevel(int64_t experience);

}  // namespace game
