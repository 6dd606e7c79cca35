#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/league/compact_text.h"
#include "game/league/ftn_address.h"
#include "game/league/link_state.h"
#include "game/league/keyed_table.h"
#include "game/league/packet.h"

// What a board knows of its league, kept in LEAGUE.DAT beside the players file and replaced
// whole on every change (so a crash leaves the last good state): every board's players as
// merged so far, the sends this board has made and the packets it has taken, and its history.
namespace game::league {

// The sequence numbers taken from one sender, as ranges, so that a packet received twice is
// told from one that is merely late.
class SequenceSet {
 public:
  bool Contains(uint64_t n) const;
  void Add(uint64_t n);
  std::string Text() const;  // "1-40,42"
  uint64_t Max() const { return ranges_.empty() ? 0 : ranges_.back().second; }
  static std::optional<SequenceSet> Parse(std::string_view text);

 private:
  std::vector<std::pair<uint64_t, uint64_t>> ranges_;  // sorted, apart, inclusive
};

// A Standing as the state holds it, a million of them: its texts in the record itself.
struct CompactStanding {
  uint64_t sequence = 0;
  int64_t gold = 0;
  int64_t experience = 0;
  CompactText<16> level;
  CompactText<16> last_played;
  CompactText<32> name;

  CompactStanding() = default;
  CompactStanding(const Standing& player)  // NOLINT: taken as a Standing is given
      : sequence(player.sequence), gold(player.gold), experience(player.experience),
        level(player.level), last_played(player.last_played), name(player.name) {}
  Standing Expanded() const {
    return {sequence, gold, experience, level.Text(), last_played.Text(), name.Text()};
  }
  bool operator==(const CompactStanding&) const = default;
};

struct StoredStanding {
  CompactStanding standing;
  uint64_t stamp = 0;  // the state's change counter when it was taken
};

struct BoardStandings {
  FtnAddress board;
  uint64_t sequence = 0;  // the board's latest send merged
  uint64_t base = 0;      // the board's list is complete from this send on
  uint64_t stamp = 0;     // the state's change counter at this board's last change
  int64_t changed = 0;    // when it last changed (Unix time)
  KeyedTable<StoredStanding> players;  // by PlayerKey
};

// One line of the history `vrleague status` shows.
struct LeagueEvent {
  std::string kind;  // "sent", "received", "refused"
  int64_t time = 0;
  FtnAddress peer;
  uint64_t sequence = 0;
  uint64_t players = 0;
  std::string note;
};
inline constexpr size_t kHistoryKept = 200;

// A packet written into the outbound but not yet seen in its flow file.
struct PendingAttach {
  FtnAddress to;
  std::string file;
};

// What `vrleague status` tells of a sender: when a packet of it was last taken, and how many
// of its packets were refused, the last of them when and why.
struct PeerReport {
  int64_t heard = 0;
  uint64_t refused = 0;
  int64_t refused_at = 0;
  std::string reason;
};

struct LeagueState {
  std::string league;
  FtnAddress address;
  uint64_t next_sequence = 1;
  uint64_t stamp = 0;
  std::map<FtnAddress, SequenceSet> seen;
  std::map<FtnAddress, uint64_t> sent_stamp;  // the hub: the last change sent to each member
  std::vector<PendingAttach> pending;
  std::map<FtnAddress, BoardStandings> boards;
  std::deque<LeagueEvent> history;
  LinkState links;  // the healing's and the hub's word: link_state.h
  std::map<FtnAddress, PeerReport> peers;  // by sender; FtnAddress{} for one never read

  void Record(LeagueEvent event);
};

std::string StateBytes(const LeagueState& state);
// nullopt, with the reason, when the bytes are not a whole state file.
std::optional<LeagueState> ReadState(std::string_view bytes, std::string* error);

// PlayerKey as the state's tables hold it, built in place for a name that fits a key's bytes.
KeyedTable<StoredStanding>::Key StoredPlayerKey(std::string_view name);

// Merges one board's section: a later base drops the board's entries from before it; a player
// is taken when her entry is newer than the one held (by her board's sequence). Entries older
// than the board's base are left out, so a late packet never brings back a player the board
// has since dropped. Returns how many players changed (a moved base counts as one change).
uint64_t MergeSection(LeagueState& state, const BoardSection& section, int64_t now);
// The sections merged one after another, as MergeSection would; each one's changes. The
// sections of different boards are worked out on several threads.
std::vector<uint64_t> MergeSections(LeagueState& state,
                                    const std::vector<const BoardSection*>& sections,
                                    int64_t now);

// A board's section with only the players that changed after `since` (a state stamp).
BoardSection SectionSince(const BoardStandings& board, uint64_t since);

}  // namespace game::league
