/*
 * Turns the league state into lines of text and back, and cuts a board's changed players out of
 * it. After a first line that marks the format, StateBytes gives each record a line whose first
 * word names its kind, and ReadState chooses its branch by that word, so the two must change
 * together. A board's line announces how many player lines follow it, and the closing "end" line
 * shows that the file is whole. Sequence sets pass through the same file by their own Text and
 * Parse.
 */
#include "game/league/league_state.h"

#include <algorithm>

#include "game/league/league_text.h"
#include "game/league/line_tokens.h"
#include "game/text.h"

namespace game::league {
namespace {

constexpr std::string_view kMagic = "VRLEAGUE-STATE 1";

std::string Word(uint64_t n) { return std::to_string(n); }

using PlayerTableKey = KeyedTable<StoredStanding>::Key;

}  // namespace

// A name that fits the key's inline bytes is trimmed and upper-cased in a local buffer, so " Bob "
// gives "BOB"; a longer one goes through PlayerKey. Both ways must fold alike, because CleanBoard
// keys its tables with PlayerKey directly.
PlayerTableKey StoredPlayerKey(std::string_view name) {
  name = TrimBlanks(name);
  if (name.size() > PlayerTableKey::kInline) return PlayerTableKey(PlayerKey(name));
  char upper[PlayerTableKey::kInline];
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return PlayerTableKey(std::string_view(upper, name.size()));
}

bool SequenceSet::Contains(uint64_t n) const {
  // Finds the first range that starts above n, so only the one before it can hold n. With 1-40 and
  // 42, asking for 41 lands on 42, steps back to 1-40 and answers no. UINT64_MAX makes a range
  // starting at n itself count as not above it.
  auto it = std::upper_bound(ranges_.begin(), ranges_.end(), std::make_pair(n, UINT64_MAX));
  if (it == ranges_.begin()) return false;
  --it;
  return n >= it->first && n <= it->second;
}

void SequenceSet::Add(uint64_t n) {
  if (Contains(n)) return;
  auto it = std::upper_bound(ranges_.begin(), ranges_.end(), std::make_pair(n, UINT64_MAX));
  // Goes in as a range of one, then joins the later neighbour before the earlier. Adding 41 to
  // 1-40,42 gives 41-42 first, then 1-42. Without the joins the ranges would touch, which Parse
  // refuses.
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
  // An empty set still needs a word of its own, or the "seen" line would have two words and be
  // refused on reading.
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
    // Without a dash, substr takes the whole range as the low number, and the high one is made
    // equal to it.
    auto low = ParseCount(range.substr(0, dash), kMostSequence);
    auto high =
        dash == std::string_view::npos ? low : ParseCount(range.substr(dash + 1), kMostSequence);
    if (!low || !high || *high < *low) return std::nullopt;
    // Ranges must rise with a gap between them, as Add leaves them: "1-40,42" passes, while
    // "1-40,41" is refused because 40 + 1 reaches 41. Contains searches by halves and depends on
    // this order.
    if (!set.ranges_.empty() && set.ranges_.back().second + 1 >= *low) return std::nullopt;
    set.ranges_.emplace_back(*low, *high);
    start = comma + 1;
  }
  return set;
}

void LeagueState::Record(LeagueEvent event) {
  // ReadState fills the history without trimming it, so the loop below may have to drop more than
  // one old event.
  history.push_back(std::move(event));
  while (history.size() > kHistoryKept) history.pop_front();
}

std::string StateBytes(const LeagueState& state) {
  std::string out;
  // The header fields each bring the newline before them, and the stamp also ends its own line, so
  // the loops that follow can each write whole lines.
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
  // ReadState offers a line to ReadLinkLine only after its own kinds have failed to match, so link
  // lines need first words that differ from those used here.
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
    // The table's order matters to ReadState, which adds each player at the end and refuses a key
    // not above the last.
    for (const auto& [key, stored] : board.players) {
      const CompactStanding& player = stored.standing;
      // Points and times are written as unsigned counts, so they must not be negative: -1 would
      // come out as 18446744073709551615.
      out += "s " + Word(player.sequence) + " " + Word(stored.stamp) + " " +
             Word(static_cast<uint64_t>(player.gold)) + " " +
             Word(static_cast<uint64_t>(player.experience)) + " " + EncodeText(player.level) + " " +
             EncodeText(player.last_played) + " " + EncodeText(player.name) + "\n";
    }
  }
  out += "end\n";
  return out;
}

// Builds a local state and hands it over only after every check has passed; the first bad line
// ends the reading, with its number in the error.
std::optional<LeagueState> ReadState(std::string_view bytes, std::string* error) {
  LeagueState state;
  size_t position = 0;
  int number = 0;
  // Stays valid while further boards are added, because a std::map does not move its elements.
  BoardStandings* board = nullptr;
  uint64_t players_left = 0;
  bool ended = false;
  const auto fail = [&](std::string_view why) {
    *error = "line " + std::to_string(number) + ": " + std::string(why);
    return std::nullopt;
  };
  while (position < bytes.size()) {
    const size_t end = bytes.find('\n', position);
    // A last piece without a newline is not parsed; position then stays short of the end, and the
    // check after the loop refuses the file.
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
    // If a board announces three players and only two "s" lines follow, the next line of another
    // kind fails here, "end" included.
    if (players_left > 0 && key != "s") return fail("a board has fewer players than it says");
    // Each branch tests the number of words before it indexes them, and that a value parses before
    // it is dereferenced; the order of the conditions must stay so.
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
      // The file does not store the key; it is made again from the name, so the order check below
      // works on keys as StoredPlayerKey now makes them.
      PlayerTableKey player_key = StoredPlayerKey(*name);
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
      // Reading goes on after "end", so that any later line is noticed and refused.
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
  // Cleaning waits until all is read, since it may rebuild a board's table under changed names,
  // while the order check needs the names as the file has them.
  CleanStoredTexts(state);
  return state;
}

BoardSection SectionSince(const BoardStandings& board, uint64_t since) {
  BoardSection section;
  section.board = board.board;
  section.sequence = board.sequence;
  section.base = board.base;
  for (const auto& [key, stored] : board.players) {
    // The comparison is strict: with since at 5, a player stamped 5 is left out and one stamped 6
    // goes. The section keeps the board's sequence and base even when no player qualifies.
    if (stored.stamp > since) section.players.push_back(stored.standing.Expanded());
  }
  return section;
}

}  // namespace game::league
