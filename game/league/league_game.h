#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "door/face.h"
#include "game/league/league_config.h"
#include "game/records/run_records.h"

namespace game {

// The game's side of a league across boards: the league file read at the opening, the league
// standings at the menu, and the league bulletins at quit. Without a league file none of it
// runs and the game is the single-board game. Made with the kit and the run's records (the
// setup file is read later, so held by reference).
class LeagueGame {
 public:
  LeagueGame(door::Face& door, const RunRecords& records);
  ~LeagueGame();

  // Reads the play folder's league file, if it has one; a faulty one leaves the game on its
  // own board, with the fault logged at the call's end.
  void LoadFile();
  bool InLeague() const { return config_.has_value(); }
  bool ShowStandings();   // false when the league has nobody to show
  void WriteBulletins();  // LEAGUE.ANS and LEAGUE.ASC, and their copies

 private:
  struct View;
  std::unique_ptr<View> BuildView();

  door::Face& door_;
  const RunRecords& records_;
  std::optional<league::LeagueConfig> config_;  // none: the single-board game
};

}  // namespace game
