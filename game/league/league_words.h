#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How vrleague counts things in what it says: "1 player", "2 players".
namespace game::league {

std::string Count(uint64_t n, std::string_view noun);

}  // namespace game::league
