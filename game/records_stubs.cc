#include "game/game.h"

// Stub: the Queen's side, the high scores, the bulletins and the text pages are being built.
// Until then the menu items do nothing visible; a coronation saves the new Queen.
namespace game {

void Game::ShowQueenNotice() {}
bool Game::ListQueens() { return false; }
void Game::CrownNewQueen() {
  SavePlayer();
  SaveQueenRecord();
}
void Game::SaveQueenRecord() {}
void Game::BuildScoreTable() { state_.ScoresFound = false; }
void Game::ShowHighScores() {}
void Game::WriteAnsiBulletin() {}
void Game::WriteAsciiBulletin() {}
void Game::ShowInstructions() {}
void Game::ShowStory() {}

}  // namespace game
