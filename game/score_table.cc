#include "game/score_table.h"

#include <utility>

namespace game {

void SortScoreTable(ScoreTable& table) {
  // Indices below are the 1-based positions of the ranking, as the passes are defined.
  const size_t n = table.size();
  size_t gap = 1;
  while (n >= gap) gap *= 2;
  auto line = [&table](size_t position) -> ScoreLine& { return table[position - 1]; };
  while (gap > 1) {
    gap = (gap - 1) / 2;
    // A gap of 0 (a table of one line) compares each line with itself: nothing moves.
    if (gap == 0) break;
    bool exchanged = true;
    while (exchanged) {
      exchanged = false;
      for (size_t i = 1; i + gap <= n; ++i) {
        const size_t j = i + gap;
        if (line(j).gold > line(i).gold) {
          std::swap(line(i), line(j));
          exchanged = true;
        }
      }
    }
  }
}

}  // namespace game
