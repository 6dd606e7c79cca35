#include "game/league/league_state.h"

#include <algorithm>

#include "game/league/league_text.h"
#include "game/league/line_tokens.h"
#include "game/league/parallel_work.h"
#include "game/text.h"

namespace game::league {
namespace {

constexpr std::string_view kMagic = "VRLEAGUE-STATE 1";

std::string Word(uint64_t n) { return std::to_string(n); }

using PlayerTableKey = KeyedTable<StoredStanding>::Key;

// PlayerKey, built in place for a name that fits a key's own bytes.
PlayerTableKey TableKey(std::string_view name) {
  name = TrimBlanks(name);
  if (name.size() > PlayerTableKey::kInline) return PlayerTableKey(PlayerKey(name));
  char upper[PlayerTableKey::kInline];
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return PlayerTableKey(std::string_view(upper, name.size()));
}

}  // namespace

bool SequenceSet::Contains(uint64_t n) const {
  auto it = std::upper_bound(ranges_.begin(), ranges_.end(), std::make_pair(n, UINT64_MAX));
  if (it == ranges_.begin()) return false;
  --it;
  return n >= it->first && n <= it->second;
}

void SequenceSet::Add(uint64_t n) {
  if (Contains(n)) return;
  auto it = std::upper_bound(ranges_.begin(), ranges_.end(), std::make_pair(n, UINT64_MAX));
  it = ranges_.insert(it, {n, n});
  // Join with the neighbours it touches.
  if (it + 1 != ranges_.end() && (it + 1)->first == n + 1) {
    it->second = (it + 1)->second;
    ranges_.erase(it + 1);
  }
  if (it != ranges_.begin() && (it - 1)->second + 1 == n) {
    (it - 1)->second = it->second;
    ranges_.erase(it);
  }
}

std::string SequenceSet::Text() const {
  std::string text;
  for (const auto& [low, high] : ranges_) {
    if (!text.empty()) text += ',';
    text += Word(low);
    if (high != low) {
      text += '-';
      text += Word(high);
    }
  }
  return text.empty() ? "-" : text;
}

std::optional<SequenceSet> SequenceSet::Parse(std::string_view text) {
  SequenceSet set;
  if (text == "-") return set;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view range = text.substr(start, comma - start);
    const size_t dash = range.find('-');
    auto low = ParseCount(range.substr(0, dash), kMostSequence);
    auto high =
        dash == std::string_view::npos ? low : ParseCount(range.substr(dash + 1), kMostSequence);
    if (!low || !high || *high < *low) return std::nullopt;
    if (!set.ranges_.empty() && set.ranges_.back().second + 1 >= *low) return std::nullopt;
    set.ranges_.emplace_back(*low, *high);
    start = comma + 1;
  }
  return set;
}

void LeagueState::Record(LeagueEvent event) {
  history.push_back(std::move(event));
  while (history.size() > kHistoryKept) history.pop_front();
}

std::string StateBytes(const LeagueState& state) {
  std::string out;
  out += kMagic;
  out += "\nleague " + state.league;
  out += "\naddress " + FormatFtnAddress(state.address);
  out += "\nnext " + Word(state.next_sequence);
  out += "\nstamp " + Word(state.stamp) + "\n";
  for (const auto& [peer, set] : state.seen) {
    out += "seen " + FormatFtnAddress(peer) + " " + set.Text() + "\n";
  }
  for (const auto& [peer, stamp] : state.sent_stamp) {
    out += "sent " + FormatFtnAddress(peer) + " " + Word(stamp) + "\n";
  }
  AppendLinkLines(out, state.links);
  for (const PendingAttach& pending : state.pending) {
    out += "pending " + FormatFtnAddress(pending.to) + " " + EncodeText(pending.file) + "\n";
  }
  for (const LeagueEvent& event : state.history) {
    // A packet refused before its sender could be read has no peer: "-".
    out += "event " + EncodeText(event.kind) + " " + Word(static_cast<uint64_t>(event.time)) + " " +
           (event.peer.zone == 0 ? std::string("-") : FormatFtnAddress(event.peer)) + " " +
           Word(event.sequence) + " " + Word(event.players) + " " + EncodeText(event.note) + "\n";
  }
  for (const auto& [peer, report] : state.peers) {
    out += "peer " + (peer.zone == 0 ? std::string("-") : FormatFtnAddress(peer)) + " " +
           Word(static_cast<uint64_t>(report.heard)) + " " + Word(report.refused) + " " +
           Word(static_cast<uint64_t>(report.refused_at)) + " " + EncodeText(report.reason) + "\n";
  }
  for (const auto& [address, board] : state.boards) {
    out += "board " + FormatFtnAddress(address) + " " + Word(board.sequence) + " " +
           Word(board.base) + " " + Word(board.stamp) + " " +
           Word(static_cast<uint64_t>(board.changed)) + " " + Word(board.players.size()) + "\n";
    for (const auto& [key, stored] : board.players) {
      const CompactStanding& player = stored.standing;
      out += "s " + Word(player.sequence) + " " + Word(stored.stamp) + " " +
             Word(static_cast<uint64_t>(player.gold)) + " " +
             Word(static_cast<uint64_t>(player.experience)) + " " + EncodeText(player.level) + " " +
             EncodeText(player.last_played) + " " + EncodeText(player.name) + "\n";
    }
  }
  out += "end\n";
  return out;
}

std::optional<LeagueState> ReadState(std::string_view bytes, std::string* error) {
  LeagueState state;
  size_t position = 0;
  int number = 0;
  BoardStandings* board = nullptr;
  uint64_t players_left = 0;
  bool ended = false;
  const auto fail = [&](std::string_view why) {
    *error = "line " + std::to_string(number) + ": " + std::string(why);
    return std::nullopt;
  };
  while (position < bytes.size()) {
    const size_t end = bytes.find('\n', position);
    if (end == std::string_view::npos) break;
    const std::string_view line = bytes.substr(position, end - position);
    position = end + 1;
    ++number;
    if (ended) return fail("lines follow \"end\"");
    if (number == 1) {
      if (line != kMagic) return fail("not a league state file");
      continue;
    }
    auto split = SplitWords(line);
    if (!split) return fail("malformed line");
    const std::vector<std::string_view>& w = *split;
    const std::string_view key = w[0];
    const auto count = [&](size_t i) { return ParseCount(w[i], kMostSequence); };
    const auto address = [&](size_t i) { return ParseFtnAddress(w[i]); };
    if (players_left > 0 && key != "s") return fail("a board has fewer players than it says");
    if (key == "league" && w.size() == 2 && IsLeagueName(w[1])) {
      state.league = std::string(w[1]);
    } else if (key == "address" && w.size() == 2 && address(1)) {
      state.address = *address(1);
    } else if (key == "next" && w.size() == 2 && count(1) && *count(1) > 0) {
      state.next_sequence = *count(1);
    } else if (key == "stamp" && w.size() == 2 && count(1)) {
      state.stamp = *count(1);
    } else if (key == "seen" && w.size() == 3 && address(1) && SequenceSet::Parse(w[2])) {
      state.seen[*address(1)] = *SequenceSet::Parse(w[2]);
    } else if (key == "sent" && w.size() == 3 && address(1) && count(2)) {
      state.sent_stamp[*address(1)] = *count(2);
    } else if (key == "pending" && w.size() == 3 && address(1) && DecodeText(w[2])) {
      state.pending.push_back({*address(1), *DecodeText(w[2])});
    } else if (key == "event" && w.size() == 7 && DecodeText(w[1]) && count(2) &&
               (w[3] == "-" || address(3)) && count(4) && count(5) && DecodeText(w[6])) {
      state.history.push_back({*DecodeText(w[1]), static_cast<int64_t>(*count(2)),
                               w[3] == "-" ? FtnAddress{} : *address(3), *count(4), *count(5),
                               *DecodeText(w[6])});
    } else if (key == "peer" && w.size() == 6 && (w[1] == "-" || address(1)) && count(2) &&
               count(3) && count(4) && DecodeText(w[5])) {
      state.peers[w[1] == "-" ? FtnAddress{} : *address(1)] = {
          static_cast<int64_t>(*count(2)), *count(3), static_cast<int64_t>(*count(4)),
          *DecodeText(w[5])};
    } else if (key == "board" && w.size() == 7 && address(1) && count(2) && count(3) && count(4) &&
               count(5) && count(6)) {
      board = &state.boards[*address(1)];
      if (!board->players.empty()) return fail("a board is listed twice");
      board->board = *address(1);
      board->sequence = *count(2);
      board->base = *count(3);
      board->stamp = *count(4);
      board->changed = static_cast<int64_t>(*count(5));
      players_left = *count(6);
    } else if (key == "s" && w.size() == 8 && board && players_left > 0) {
      // The bulk of the file: each word read once.
      const auto sequence = count(1), stamp = count(2);
      const auto gold = ParseCount(w[3], kMostPacketPoints),
                 experience = ParseCount(w[4], kMostPacketPoints);
      auto level = DecodeText(w[5]), date = DecodeText(w[6]), name = DecodeText(w[7]);
      if (!sequence || !stamp || !gold || !experience || !level || !date || !name) {
        return fail("malformed player line");
      }
      PlayerTableKey player_key = TableKey(*name);
      StoredStanding stored;
      stored.standing.sequence = *sequence;
      stored.standing.gold = static_cast<int64_t>(*gold);
      stored.standing.experience = static_cast<int64_t>(*experience);
      stored.standing.level = *level;
      stored.standing.last_played = *date;
      stored.standing.name = *name;
      stored.stamp = *stamp;
      // The file lists a board's players in key order, so each goes in at the end.
      if (!board->players.empty() && !(board->players.rbegin()->first < player_key)) {
        return fail("a player is listed twice or out of order");
      }
      board->players.emplace_hint(board->players.end(), std::move(player_key), std::move(stored));
      --players_left;
    } else if (ReadLinkLine(w, state.links)) {
    } else if (key == "end" && w.size() == 1) {
      ended = true;
    } else {
      return fail("unknown or malformed line");
    }
  }
  if (!ended || position != bytes.size()) {
    *error = "the state file is cut short (no \"end\" line)";
    return std::nullopt;
  }
  if (state.league.empty() || state.address.zone == 0) {
    *error = "the state file does not name its league and board";
    return std::nullopt;
  }
  CleanStoredTexts(state);
  return state;
}

namespace {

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
    if (player.sequence >= board.base) incoming.push_back({TableKey(player.name), index});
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

BoardSection SectionSince(const BoardStandings& board, uint64_t since) {
  BoardSection section;
  section.board = board.board;
  section.sequence = board.sequence;
  section.base = board.base;
  for (const auto& [key, stored] : board.players) {
    if (stored.stamp > since) section.players.push_back(stored.standing.Expanded());
  }
  return section;
}

}  // namespace game::league
