// Merging boards' sections into the league state (league_state.h). Apart from the reading and
// writing of LEAGUE.DAT, so that the door, which only reads the state, has no threads linked in.
#include <algorithm>
#include <vector>

#include "game/league/league_state.h"
#include "game/league/parallel_work.h"

namespace game::league {
namespace {

using PlayerTableKey = KeyedTable<StoredStanding>::Key;

struct Incoming {
  PlayerTableKey key;
  size_t index;  // in the section
};

// One section's merge into its board, worked out apart from the state's change counter, so
// that the sections of many boards are worked out side by side.
struct SectionMerge {
  const BoardSection* section = nullptr;
  BoardStandings* board = nullptr;
  bool base_moved = false;
  std::vector<Incoming> incoming;  // by key, equal keys in the section's order
  std::vector<uint64_t> stamps;    // 1 for an entry that changes what is held, then its stamp
  uint64_t changes = 0;
};

// A later base drops the board's entries from before it; then which of the section's entries
// change what is held.
void FindChanges(SectionMerge& merge) {
  const BoardSection& section = *merge.section;
  BoardStandings& board = *merge.board;
  if (section.base > board.base) {
    erase_if(board.players,
             [&](const auto& entry) { return entry.second.standing.sequence < section.base; });
    board.base = section.base;
    merge.base_moved = true;
  }

  // The section's players by key (a packet lists them so already), equal keys in the
  // section's order; they are then walked beside the held players, which are in key order
  // too, instead of being looked up one by one.
  std::vector<Incoming>& incoming = merge.incoming;
  incoming.reserve(section.players.size());
  for (size_t index = 0; index < section.players.size(); ++index) {
    const Standing& player = section.players[index];
    if (player.sequence >= board.base) incoming.push_back({StoredPlayerKey(player.name), index});
  }
  const auto by_key = [](const Incoming& a, const Incoming& b) { return a.key < b.key; };
  if (!std::is_sorted(incoming.begin(), incoming.end(), by_key)) {
    std::stable_sort(incoming.begin(), incoming.end(), by_key);
  }

  // Which entries change what is held: as if taken one at a time in the section's order, a
  // player is taken when she is new or her entry is newer than the one held by then.
  std::vector<Incoming>::iterator group = incoming.begin();
  merge.stamps.assign(section.players.size(), 0);
  auto held = board.players.begin();
  while (group != incoming.end()) {
    const auto group_end = std::find_if(group, incoming.end(),
                                        [&](const Incoming& entry) { return entry.key != group->key; });
    while (held != board.players.end() && held->first < group->key) ++held;
    const bool known = held != board.players.end() && held->first == group->key;
    bool have = known;
    uint64_t sequence = known ? held->second.standing.sequence : 0;
    for (auto entry = group; entry != group_end; ++entry) {
      const Standing& player = section.players[entry->index];
      if (have && sequence >= player.sequence) continue;
      have = true;
      sequence = player.sequence;
      merge.stamps[entry->index] = 1;
    }
    group = group_end;
  }
}

// The changes numbered from the state's counter: a moved base first, then the entries in the
// section's order.
void Stamp(LeagueState& state, SectionMerge& merge, int64_t now) {
  BoardStandings& board = *merge.board;
  if (merge.base_moved) {
    ++merge.changes;
    board.stamp = ++state.stamp;
  }
  for (uint64_t& stamp : merge.stamps) {
    if (stamp == 0) continue;
    stamp = ++state.stamp;
    board.stamp = state.stamp;
    ++merge.changes;
  }
  board.sequence = std::max(board.sequence, merge.section->sequence);
  if (merge.changes > 0) board.changed = now;
}

// The table anew: the held entries and, for each key the section changed, its last change.
void Rebuild(SectionMerge& merge) {
  if (merge.changes == 0 || merge.incoming.empty()) return;
  const BoardSection& section = *merge.section;
  const std::vector<Incoming>& incoming = merge.incoming;
  const std::vector<uint64_t>& stamps = merge.stamps;
  std::vector<KeyedTable<StoredStanding>::Entry> before = merge.board->players.TakeEntries();
  std::vector<KeyedTable<StoredStanding>::Entry> after;
  after.reserve(before.size() + incoming.size());
  auto kept = before.begin();
  for (auto group = merge.incoming.begin(); group != merge.incoming.end();) {
    const auto group_end = std::find_if(group, merge.incoming.end(),
                                        [&](const Incoming& entry) { return entry.key != group->key; });
    const Incoming* last = nullptr;
    for (auto entry = group; entry != group_end; ++entry) {
      if (stamps[entry->index] != 0) last = &*entry;
    }
    while (kept != before.end() && kept->first < group->key) after.push_back(std::move(*kept++));
    const bool known = kept != before.end() && kept->first == group->key;
    if (last != nullptr) {
      after.emplace_back(known ? std::move(kept->first) : std::move(group->key),
                         StoredStanding{section.players[last->index], stamps[last->index]});
    } else if (known) {
      after.push_back(std::move(*kept));
    }
    if (known) ++kept;
    group = group_end;
  }
  while (kept != before.end()) after.push_back(std::move(*kept++));
  merge.board->players.Adopt(std::move(after));
}

}  // namespace

uint64_t MergeSection(LeagueState& state, const BoardSection& section, int64_t now) {
  return MergeSections(state, {&section}, now)[0];
}

std::vector<uint64_t> MergeSections(LeagueState& state,
                                    const std::vector<const BoardSection*>& sections,
                                    int64_t now) {
  std::vector<uint64_t> changes;
  changes.reserve(sections.size());
  // A run of sections of boards apart is worked out side by side; a board's second section
  // starts the next run, since it merges into what the first left.
  for (size_t first = 0; first < sections.size();) {
    std::vector<SectionMerge> run;
    std::vector<FtnAddress> boards;
    while (first + run.size() < sections.size()) {
      const BoardSection& section = *sections[first + run.size()];
      if (std::find(boards.begin(), boards.end(), section.board) != boards.end()) break;
      boards.push_back(section.board);
      auto [it, inserted] = state.boards.try_emplace(section.board);
      if (inserted) it->second.board = section.board;
      run.push_back({&section, &it->second});
    }
    ForEachInParallel(run.size(), [&](size_t at) { FindChanges(run[at]); });
    for (SectionMerge& merge : run) Stamp(state, merge, now);
    ForEachInParallel(run.size(), [&](size_t at) { Rebuild(run[at]); });
    for (const SectionMerge& merge : run) changes.push_back(merge.changes);
    first += run.size();
  }
  return changes;
}

}  // namespace game::league
