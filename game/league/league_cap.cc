/*
 * Applies the league's most-players limit in two places: CapProblem judges an arriving or outgoing
 * packet without changing it, while DropBoardsOverCap removes whole boards from a stored state.
 */
#include "game/league/league_cap.h"

#include "game/league/league_words.h"

namespace game::league {

std::string CapProblem(const LeagueConfig& config, const Packet& packet) {
  for (const BoardSection& section : packet.boards) {
    // A board with exactly most_players passes; the first section over it decides the answer.
    if (section.players.size() > config.most_players) {
      return "it carries " + Count(section.players.size(), "player") + " for " +
             FormatFtnAddress(section.board) + ", more than the " +
             std::to_string(config.most_players) + " a board may have (most-players in " +
             std::string(kLeagueFileName) + ")";
    }
  }
  return {};
}

std::vector<std::string> DropBoardsOverCap(LeagueState& state, const LeagueConfig& config) {
  std::vector<std::string> said;
  for (auto it = state.boards.begin(); it != state.boards.end();) {
    const size_t count = it->second.players.size();
    // This board's own entry stays whatever its size.
    if (it->first == config.address || count <= config.most_players) {
      ++it;
      continue;
    }
    said.push_back("dropped the " + Count(count, "player") + " held for " +
                   FormatFtnAddress(it->first) + ": more than the " +
                   std::to_string(config.most_players) + " a board may have (most-players in " +
                   std::string(kLeagueFileName) + ")");
    // The message is built first because erase ends the entry's life; erase returns the next one,
    // so this path must not advance again.
    it = state.boards.erase(it);
  }
  return said;
}

}  // namespace game::league
