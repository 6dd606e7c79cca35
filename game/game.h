#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "door/face.h"
#include "game/league/league_game.h"
#include "game/play/caller_record.h"
#include "game/play/closing.h"
#include "game/play/crown.h"
#include "game/play/day_of_play.h"
#include "game/play/main_menu.h"
#include "game/play/opening.h"
#include "game/play/question_order.h"
#include "game/play/today.h"
#include "game/records/run_records.h"
#include "game/scores/high_scores.h"

// The game: Virelanthorne. It reaches the caller only through the door kit.
namespace game {

// How a run is set up beyond the call itself: where the play folder is (SETUP.DAT and, unless
// it says otherwise, the data files) and, for tests, a fixed seed for the question order.
struct GameOptions {
  std::filesystem::path directory = ".";
  std::optional<uint32_t> random_seed;
};

// One run of the game for one caller: the start, the main loop and the quit. It owns the
// run's records and the parts that play it, each made with the kit and what it needs
// (ARCHITECTURE.md draws who holds whom); tests reach them through
// tests/support/game_access.h.
class Game {
 public:
  explicit Game(door::Face& door, GameOptions options = {});
  // Its parts hold references into it and into each other.
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // The whole program after the kit object exists: product name, Start, then StartGame.
  void RunDoor(const std::vector<std::string>& arguments, const door::Environment& environment);
  // Everything after Start: the failure handler, the opening, the caller's record, the
  // question order and the main loop. Ends the run through the kit.
  void StartGame();

 private:
  friend struct GameTestAccess;  // tests reach the parts through it

  void MainLoop();
  [[noreturn]] void QuitDoor();
  [[noreturn]] void OnGameError(int code, int location);

  door::Face& door_;
  GameOptions options_;
  RunRecords records_;
  RunDates dates_{door_};
  HighScores scores_{door_, records_};
  LeagueGame league_{door_, records_};
  CallerRecord caller_{door_, records_, dates_};
  Crown crown_{door_, records_, dates_, caller_};
  QuestionOrder order_{door_, records_, caller_.Day()};
  DayOfPlay play_{door_, caller_, crown_, order_};
  MainMenu menu_{door_, {records_, caller_, order_, crown_, scores_, league_}};
  Opening opening_{door_, records_, league_};
  Closing closing_{scores_, crown_, league_};
};

}  // namespace game
