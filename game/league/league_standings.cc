/*
 * Turns the players file's records into league standings and ranks them together with those stored
 * for the other boards. OwnStandings feeds both the send, which compares its result with what was
 * sent before, and the ranking.
 */
#include "game/league/league_standings.h"

#include <algorithm>

#include "game/records/fixed_field.h"
#include "game/league/league_text.h"
#include "game/league/packet.h"
#include "game/text.h"

namespace game::league {

std::map<std::string, Standing> OwnStandings(const std::vector<PlayerRecord>& records) {
  std::map<std::string, Standing> own;
  for (const PlayerRecord& record : records) {
    Standing player;
    // A record stored before names were cleaned travels as text, as the game shows it.
    player.name = LeagueText(TrimBlanks(record.Name.View()));
    // A record with a blank name holds no player.
    if (player.name.empty()) continue;
    player.gold = std::min<int64_t>(NumberValue(record.Gold.View()), game::kMostPoints);
    player.experience = std::min<int64_t>(NumberValue(record.Experience.View()), game::kMostPoints);
    player.level = LeagueText(TrimBlanks(record.Level.View()));
    player.last_played = LeagueText(TrimBlanks(record.LastPlayed.View()));
    // The key is built from the name before the player is moved into the map. If two records give
    // the same key, the first one stays.
    own.try_emplace(PlayerKey(player.name), std::move(player));
  }
  return own;
}

// Each line points at a standing in `state` or `own` and sets just one of the two pointers, so
// both must outlive the result unchanged.
std::vector<LeagueLine> RankLeague(const LeagueState& state, const FtnAddress& own_board,
                                   const std::map<std::string, Standing>& own) {
  std::vector<LeagueLine> lines;
  size_t count = own.size();
  for (const auto& [address, board] : state.boards) count += board.players.size();
  lines.reserve(count);
  for (const auto& [address, board] : state.boards) {
    // This board's stored copy dates from its last send; `own` replaces it, or its players would
    // be listed twice.
    if (address == own_board) continue;
    for (const auto& [key, stored] : board.players)
      lines.push_back({address, &stored.standing, nullptr, stored.standing.gold});
  }
  for (const auto& [key, player] : own) lines.push_back({own_board, nullptr, &player, player.gold});
  // Boards and, within a board, keys are already in order; a stable sort by gold keeps it.
  std::stable_sort(lines.begin(), lines.end(), [](const LeagueLine& a, const LeagueLine& b) {
    if (a.gold != b.gold) return a.gold > b.gold;
    // Needed because this board's lines were added last: without it they would follow every other
    // board's at equal gold, whatever the address.
    return a.board < b.board;
  });
  return lines;
}

// The widths and the blanks between them add up to 74 columns.
std::string LeagueLineText(const LeagueLine& line) {
  return FixedText<21>(LeagueText(line.Name())).Text() + " " +
         FixedText<12>(FormatFtnAddress(line.board)).Text() + " " +
         FixedText<10>(LeagueText(line.Level())).Text() + " " +
         FixedText<7>(DecimalText(line.gold)).Text() + "  " +
         FixedText<7>(DecimalText(line.Experience())).Text() + "  " +
         FixedText<10>(LeagueText(line.LastPlayed())).Text();
}

}  // namespace game::league
