#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "door/face.h"
#include "game/league/league_config.h"
#include "game/records/setup_file.h"

namespace game {

// The game's side of a league across boards: the league file read at start-up, the league
// standings at the menu, and the league bulletins at quit. Without a league file none of it
// runs and the game is the single-board game. Made with the kit, the run's folder and setup
// file (read later, so held by reference), and whether the run holds the records lock.
class LeagueGame {
 public:
  LeagueGame(door::Face& door, const std::filesystem::path& directory, const GameSetup& setup,
             const bool& records_locked);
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
  std::filesystem::path DataFile(std::string_view name) const;

  door::Face& door_;
  const std::filesystem::path& directory_;
  const GameSetup& setup_;
  const bool& records_locked_;
  std::optional<league::LeagueConfig> config_;  // none: the single-board game
};

}  // namespace game
