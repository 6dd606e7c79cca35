#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/league/ftn_address.h"
#include "game/league/league_state.h"
#include "game/records/player_record.h"

// The league's ranking as callers and sysops see it: every board's players, each with her
// board, richest first.
namespace game::league {

// This board's players as the league knows them, by PlayerKey: names, levels and dates with
// blanks at both ends removed, gold and experience as the game reads them. A name kept by
// two records is the first record's, as in the game; a blank name cannot be told apart and is
// left out.
std::map<std::string, Standing> OwnStandings(const std::vector<PlayerRecord>& records);

struct LeagueLine {
  FtnAddress board;
  const Standing* player;
  int64_t gold;  // the player's, kept here so the ranking compares without following pointers
};

// Every player of the state's other boards and of this board's own list, ranked by gold,
// highest first; equal gold by board address, then by name. The lines point into the two.
std::vector<LeagueLine> RankLeague(const LeagueState& state, const FtnAddress& own_board,
                                   const std::map<std::string, Standing>& own);

// The 74-character line of the listing and the bulletins: name (21), board (12), level (10),
// gold (7), experience (7), last played (10), each left-justified and cut at its width.
std::string LeagueLineText(const LeagueLine& line);

}  // namespace game::league
