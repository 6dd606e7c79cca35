#include "game/game.h"

#include "game/records/data_files.h"

namespace game {

Game::Game(door::Face& door, GameOptions options) : door_(door), options_(std::move(options)) {}

void Game::Write(std::string_view text, int foreground, int background, int row, int column) {
  door_.Print(text, {.foreground = foreground, .background = background},
              {.row = row, .column = column}, {.new_line = true});
}

void Game::ShowForAWhile(std::initializer_list<NoticeLine> lines, int units) {
  game::ShowForAWhile(door_, lines, units);
}

std::filesystem::path Game::DataFile(std::string_view name) const {
  return FindIgnoringCase(door_.Files(), JoinDataPath(options_.directory, setup_.DataPath, name));
}

PlayersFile Game::Players() const {
  return PlayersFile(door_.Files(), DataFile("PLAYERS.DAT"), records_locked_);
}

}  // namespace game
