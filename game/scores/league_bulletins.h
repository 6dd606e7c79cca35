#pragma once

#include <string>
#include <vector>

#include "game/league/league_standings.h"

// LEAGUE.ANS and LEAGUE.ASC: the fifteen best players of the league, each with her board, in
// the style of the score bulletins (the same header lines, rank prefixes and colours; no
// Queen line, since every board has its own Queen).
namespace game {

// Nineteen lines, each ending in CR LF; a rank with no player keeps only its prefix.
std::string LeagueAnsiBulletinBytes(const std::vector<league::LeagueLine>& lines);
std::string LeagueAsciiBulletinBytes(const std::vector<league::LeagueLine>& lines);

}  // namespace game
