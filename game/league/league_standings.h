#pragma once

#include <map>
#include <string>
#include <string_view>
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

// One of the ranking's lines: a player of another board as the state holds her, or one of
// this board's own.
struct LeagueLine {
  FtnAddress board;
  const CompactStanding* stored;  // or else
  const Standing* own;
  int64_t gold;  // the player's, kept here so the ranking compares without following pointers

  std::string_view Name() const { return stored ? stored->name.View() : own->name; }
  std::string_view Level() const { return stored ? stored->level.View() : own->level; }
  std::string_view LastPlayed() const {
    return stored ? stored->last_played.View() : own->last_played;
  }
  int64_t Experience() const { return stored ? stored->experience : own->experience; }
};

// Every player of the state's other boards and of this board's own list, ranked by gold,
// highest first; equal gold by board address, then by name. The lines point into the two.
std::vector<LeagueLine> RankLeague(const LeagueState& state, const FtnAddress& own_board,
                                   const std::map<std::string, Standing>& own);

// The 74-character line of the listing and the bulletins: name (21), board (12), level (10),
// gold (7), experience (7), last played (10), each left-justified and cut at its width.
std::string LeagueLineText(const LeagueLine& line);

}  // namespace game::league
