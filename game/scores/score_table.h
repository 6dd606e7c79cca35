#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "door/file_stamp.h"
#include "game/records/player_record.h"

namespace game {

// One place of the high-score ranking, as small as the sort can move it: the value of the
// player's gold field and the number of the player's record in the players file (from 1).
// The 74-character score line is made only for the places that are shown or written.
struct ScoreKey {
  int32_t gold = 0;
  uint32_t record = 0;
};
static_assert(sizeof(ScoreKey) == 8, "a ranking of a million players fits in 8 MB");

// The 74-character line of a player: name, level, gold, experience and last played at their
// full widths, joined by blanks, trailing blanks kept.
std::string ScoreLineText(const PlayerRecord& record);

// The ranking: every player but the reigning Queen, ranked by gold, and the score lines of its
// first places (made while the ranking was read, from the same records).
struct ScoreTable {
  std::vector<ScoreKey> keys;
  std::vector<std::string> first_lines;
  // What the players file was when the ranking was built from it: a later build can keep the
  // ranking while the file is the same one, unchanged.
  door::FileStamp stamp;
  bool reusable = false;  // the stamp is sure to tell a later change of the file

  size_t size() const { return keys.size(); }
  bool empty() const { return keys.empty(); }
};

// Sorts by gold, highest first, as the game's Shell sort does: the gaps 2^k - 1 from the
// largest below twice the count down to 1, each gap passed over until a pass exchanges nothing,
// a pair exchanged only when the later line has more gold. Lines of equal gold end in whatever
// order those passes leave them, which every ranking and bulletin of the game shares; the
// result is not that of a stable sort of the whole table and must not be replaced by one.
//
// The passes of one gap touch each chain of lines a gap apart on its own and exchange only
// neighbours of the chain that are out of order, so they end with every chain in order and its
// lines of equal gold as they were: the one order a stable sort of the chain gives. An
// insertion of each line into its chain gives that order too, with a move for each exchange
// the passes would make but without passing over the chain again and again.
template <typename Line>
void SortScoreTable(std::vector<Line>& table) {
  const size_t n = table.size();
  size_t gap = 1;
  while (n >= gap) gap *= 2;
  Line* const base = table.data();
  while (gap > 1) {
    gap = (gap - 1) / 2;
    // A gap of 0 (a table of one line) compares each line with itself: nothing moves.
    if (gap == 0) break;
    for (size_t i = gap; i < n; ++i) {
      if (!(base[i - gap].gold < base[i].gold)) continue;
      Line moving = std::move(base[i]);
      size_t j = i;
      do {
        base[j] = std::move(base[j - gap]);
        j -= gap;
      } while (j >= gap && base[j - gap].gold < moving.gold);
      base[j] = std::move(moving);
    }
  }
}

}  // namespace game
