/*
 * Replaces control bytes in the league's texts by the rule in door/ascii_text.h, and applies it to
 * a whole stored state. CleanStoredTexts goes through the boards and then the history; a board is
 * rebuilt only if one of its players holds such a byte.
 */
#include "game/league/league_text.h"

#include <algorithm>
#include <utility>

#include "door/ascii_text.h"

namespace game::league {

std::string LeagueText(std::string_view text) { return door::VisibleText(text); }

bool HoldsControlBytes(std::string_view text) { return door::HoldsControlBytes(text); }

namespace {

bool StandingIsClean(const CompactStanding& player) {
  return !HoldsControlBytes(player.name) && !HoldsControlBytes(player.level) &&
         !HoldsControlBytes(player.last_played);
}

void CleanBoard(BoardStandings& board) {
  const bool clean = std::all_of(board.players.begin(), board.players.end(),
                                 [](const auto& entry) { return StandingIsClean(entry.second.standing); });
  if (clean) return;  // the usual case: nothing is rebuilt
  KeyedTable<StoredStanding> cleaned;
  for (auto& [key, stored] : board.players) {
    CompactStanding& player = stored.standing;
    player.name = LeagueText(player.name);
    player.level = LeagueText(player.level);
    player.last_played = LeagueText(player.last_played);
    // Cleaning can change a name and so its key, hence the new table. If two names both become
    // "A?", with sequences 5 and 9, the entry with 9 stays; on equal sequences the first does.
    auto [place, added] = cleaned.try_emplace(PlayerKey(player.name));
    if (added || place->second.standing.sequence < player.sequence) place->second = stored;
  }
  board.players = std::move(cleaned);
}

}  // namespace

void CleanStoredTexts(LeagueState& state) {
  for (auto& [address, board] : state.boards) CleanBoard(board);
  for (LeagueEvent& event : state.history) {
    event.kind = LeagueText(event.kind);
    event.note = LeagueText(event.note);
  }
}

}  // namespace game::league
