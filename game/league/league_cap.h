#pragma once

#include <string>
#include <vector>

#include "game/league/league_config.h"
#include "game/league/league_state.h"
#include "game/league/packet.h"

// The cap on a board's players (LEAGUE.CFG's most-players), for what a board receives and
// what it sends.
namespace game::league {

// Why a packet carries more players for one board than the league allows; empty when none.
std::string CapProblem(const LeagueConfig& config, const Packet& packet);

// A state taken before the cap was kept, or under a larger one, may hold a board over it: its
// players are dropped from the state (a packet of it within the cap brings them back). Says
// what was dropped, a line for each board.
std::vector<std::string> DropBoardsOverCap(LeagueState& state, const LeagueConfig& config);

}  // namespace game::league
