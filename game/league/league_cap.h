#pragma once

#include <string>

#include "game/league/league_config.h"
#include "game/league/packet.h"

// The cap on a board's players (LEAGUE.CFG's most-players), for what a board receives and
// what it sends.
namespace game::league {

// Why a packet carries more players for one board than the league allows; empty when none.
std::string CapProblem(const LeagueConfig& config, const Packet& packet);

}  // namespace game::league
