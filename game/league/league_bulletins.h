#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/league/league_standings.h"

// LEAGUE.ANS and LEAGUE.ASC: the fifteen best players of the league, each with her board, in
// the style of the score bulletins (the same header lines, rank prefixes and colours; no
// Queen line, since every board has its own Queen).
namespace game {

// Nineteen lines, each ending in CR LF; a rank with no player keeps only its prefix. The
// second line names the league: "( SUNRISE: Top 15 )", centred.
std::string LeagueAnsiBulletinBytes(std::string_view league,
                                    const std::vector<league::LeagueLine>& lines);
std::string LeagueAsciiBulletinBytes(std::string_view league,
                                     const std::vector<league::LeagueLine>& lines);

}  // namespace game
