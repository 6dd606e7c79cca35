#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vr::soak {

// What a player's record may hold after the calls the soak made for her: the last gold her
// screen showed, or one of the sums an answer she gave after it earned (a save the screen had
// not caught up with when the call ended). A player never seen with gold has no record.
struct Expected {
  std::vector<int64_t> gold;
};

// Keyed by the name as the game compares it: upper-cased, blanks at both ends removed.
using ExpectedPlayers = std::map<std::string, Expected>;

std::string NameKey(std::string_view name);

// Everything wrong with the players file and the queens list, one line a fault:
// - whole records only, each field in the form the game writes it;
// - no two records of one name;
// - one Queen in the players file and one open reign in the queens list, the same woman with
//   the same gold and experience (or neither, when nobody was ever crowned);
// - every player's gold what her screen last showed. A Queen's may have grown since by the
//   shares of failed questions (50 gold each); a Queen dethroned since has her experience as
//   gold, no experience left, and the level that buys.
std::vector<std::string> CheckRecords(std::string_view players, std::string_view queens,
                                      const ExpectedPlayers& expected);

}  // namespace vr::soak
