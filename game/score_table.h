#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "game/player_record.h"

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

// What the players file was when a ranking was built from it: a later build can keep the
// ranking while the file is the same one, unchanged.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  timespec modified{};
  timespec changed{};
  bool operator==(const FileStamp& other) const;
};

// The ranking: every player but the reigning Queen, ranked by gold, and the score lines of its
// first places (made while the ranking was read, from the same records).
struct ScoreTable {
  std::vector<ScoreKey> keys;
  std::vector<std::string> first_lines;
  FileStamp stamp;
  bool reusable = false;  // the stamp is sure to tell a later change of the file

  size_t size() const { return keys.size(); }
  bool empty() const { return keys.empty(); }
};

// Sorts by gold, highest first, with the exact passes of the game's Shell sort: the gaps
// 2^k - 1 from the largest below twice the count down to 1, each gap passed over until a pass
// exchanges nothing, a pair exchanged only when the later line has more gold. Lines of equal
// gold end in whatever order those passes leave them, which every ranking and bulletin of the
// game shares; it is not a stable sort and must not be replaced by one.
template <typename Line>
void SortScoreTable(std::vector<Line>& table) {
  // Indices below are the 1-based positions of the ranking, as the passes are defined.
  const size_t n = table.size();
  size_t gap = 1;
  while (n >= gap) gap *= 2;
  Line* const base = table.data();
  while (gap > 1) {
    gap = (gap - 1) / 2;
    // A gap of 0 (a table of one line) compares each line with itself: nothing moves.
    if (gap == 0) break;
    bool exchanged = true;
    while (exchanged) {
      exchanged = false;
      for (size_t i = 1; i + gap <= n; ++i) {
        const size_t j = i + gap;
        if (base[j - 1].gold > base[i - 1].gold) {
          std::swap(base[i - 1], base[j - 1]);
          exchanged = true;
        }
      }
    }
  }
}

}  // namespace game
