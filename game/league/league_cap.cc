#include "game/league/league_cap.h"

#include "game/league/league_words.h"

namespace game::league {

std::string CapProblem(const LeagueConfig& config, const Packet& packet) {
  for (const BoardSection& section : packet.boards) {
    if (section.players.size() > config.most_players) {
      return "it carries " + Count(section.players.size(), "player") + " for " +
             FormatFtnAddress(section.board) + ", more than the " +
             std::to_string(config.most_players) + " a board may have (most-players in " +
             std::string(kLeagueFileName) + ")";
    }
  }
  return {};
}

}  // namespace game::league
