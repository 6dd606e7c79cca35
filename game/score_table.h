#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// One line of the high-score ranking: the 74-character text made from a player's record
// (name, level, gold, experience, last played, joined by blanks) and the value of its gold
// columns 45-51, worked out once when the line is made so the sort does not parse text.
struct ScoreLine {
  std::string text;
  int64_t gold = 0;
};

// The ranking: every player but the reigning Queen, as many as the players file holds.
using ScoreTable = std::vector<ScoreLine>;

// Sorts by gold, highest first, with the exact passes of the game's Shell sort: the gaps
// 2^k - 1 from the largest below twice the count down to 1, each gap passed over until a pass
// exchanges nothing, a pair exchanged only when the later line has more gold. Lines of equal
// gold end in whatever order those passes leave them, which every ranking and bulletin of the
// game shares; it is not a stable sort and must not be replaced by one.
void SortScoreTable(ScoreTable& table);

}  // namespace game
