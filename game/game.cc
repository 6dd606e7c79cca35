#include "game/game.h"

#include "game/data_files.h"

namespace game {

Game::Game(door::Door& door, GameOptions options) : door_(door), options_(std::move(options)) {}

void Game::Write(std::string_view text, int foreground, int background, int row, int column) {
  door_.DoorPrint(text, foreground, background, 0, 0, row, column, 1);
}

void Game::ShowForAWhile(std::initializer_list<NoticeLine> lines, int units) {
  for (const NoticeLine& line : lines) {
    Write(line.text, line.foreground, line.background, line.row, line.column);
  }
  door_.Delay(units);
  for (const NoticeLine& line : lines) {
    Write(std::string(line.text.size(), ' '), line.foreground, line.background, line.row,
          line.column);
  }
}

std::filesystem::path Game::DataFile(std::string_view name) const {
  return FindIgnoringCase(door_.Files(), JoinDataPath(options_.directory, setup_.DataPath, name));
}

PlayersFile Game::Players() const {
  return PlayersFile(door_.Files(), DataFile("PLAYERS.DAT"), records_locked_);
}

}  // namespace game
