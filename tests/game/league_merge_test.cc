// The merge of a board's section, against the plain rule it follows: take the section's
// players one at a time, in its order, each when she is new or newer than the one held. A
// section in any order, with a player twice, over a board that already holds players, must
// come out with the same players, stamps and change count.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "game/league/league_state.h"
#include "game/league/packet.h"

namespace game::league {
namespace {

// The rule, one player at a time over an ordered map.
struct Model {
  std::map<std::string, StoredStanding> players;
  uint64_t base = 0, stamp = 0;

  uint64_t Merge(const BoardSection& section) {
    uint64_t changes = 0;
    if (section.base > base) {
      std::erase_if(players, [&](const auto& entry) { return entry.second.standing.sequence < section.base; });
      base = section.base;
      ++changes;
      ++stamp;
    }
    for (const Standing& player : section.players) {
      if (player.sequence < base) continue;
      auto [place, added] = players.try_emplace(PlayerKey(player.name));
      if (!added && place->second.standing.sequence >= player.sequence) continue;
      place->second = {player, ++stamp};
      ++changes;
    }
    return changes;
  }
};

TEST(LeagueMerge, ASectionInAnyOrderMergesAsPlayerByPlayerInItsOrder) {
  const FtnAddress board{21, 1, 100, 0};
  std::mt19937 random(26);
  for (int round = 0; round < 200; ++round) {
    LeagueState state;
    Model model;
    uint64_t sequence = 1;
    for (int send = 0; send < 4; ++send, sequence += 1 + random() % 3) {
      BoardSection section{board, sequence, random() % 4 == 0 ? sequence : model.base, {}};
      const int count = static_cast<int>(random() % 12);
      for (int n = 0; n < count; ++n) {
        // Few names, in both cases, so that players repeat within and across sections.
        std::string name = std::string(1, static_cast<char>('a' + random() % 6)) + "na";
        if (random() % 2) name[0] = static_cast<char>(name[0] - 'a' + 'A');
        const uint64_t player_sequence = section.base + random() % (sequence - section.base + 1);
        section.players.push_back({player_sequence, static_cast<int64_t>(random() % 1000), 0,
                                   "Squire", "12-24-2026", name});
      }
      const uint64_t expected = model.Merge(section);
      ASSERT_EQ(MergeSection(state, section, 0), expected) << "round " << round;
      const BoardStandings& merged = state.boards.at(board);
      ASSERT_EQ(merged.players.size(), model.players.size()) << "round " << round;
      auto want = model.players.begin();
      for (const auto& [key, stored] : merged.players) {
        EXPECT_EQ(key, want->first);
        EXPECT_EQ(stored.standing, want->second.standing);
        EXPECT_EQ(stored.stamp, want->second.stamp);
        ++want;
      }
      EXPECT_EQ(state.stamp, model.stamp);
    }
  }
}


// Many boards' sections merged at once (worked out on several threads) leave the state one
// section after another leaves: the same players, stamps, counts, and the same board twice
// merged in its order.
TEST(LeagueMerge, SectionsMergedAtOnceLeaveTheStateOneAfterAnotherLeaves) {
  std::mt19937 random(23);
  std::vector<BoardSection> sections;
  for (int n = 0; n < 40; ++n) {
    // Boards 0-29, then ten of them again, with a later base now and then.
    const auto board = static_cast<uint16_t>(n < 30 ? n : random() % 30);
    const uint64_t sequence = n < 30 ? 3 : 5;
    BoardSection section{{21, 1, board, 0}, sequence, random() % 3 == 0 ? sequence : 1, {}};
    for (int p = 0; p < 50; ++p) {
      section.players.push_back({section.base + random() % (sequence - section.base + 1),
                                 static_cast<int64_t>(random() % 1000), 0, "Squire",
                                 "12-24-2026", "Player " + std::to_string(random() % 40)});
    }
    sections.push_back(std::move(section));
  }
  LeagueState one_by_one, at_once;
  std::vector<uint64_t> expected;
  std::vector<const BoardSection*> taken;
  for (const BoardSection& section : sections) {
    expected.push_back(MergeSection(one_by_one, section, 7));
    taken.push_back(&section);
  }
  EXPECT_EQ(MergeSections(at_once, taken, 7), expected);
  EXPECT_EQ(StateBytes(at_once), StateBytes(one_by_one));
}

}  // namespace
}  // namespace game::league
