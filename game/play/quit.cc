/*
 * Ends the call by a farewell or an error stop, putting the saved colour setting back first; only
 * the farewell writes the bulletins.
 */
#include "game/game.h"

#include "game/screens/screens.h"

namespace game {

void Game::QuitDoor() {
  door_.ClearScreen(0);
  ShowExitScreen(door_);
  door_.PressEnter();
  door_.ClearScreen(0);
  WriteAnsiBulletin();
  WriteAsciiBulletin();
  WriteLeagueBulletins();
  door_.SetColour(state_.SavedColourSetting);
  door_.Exit(door::Ending::kFarewell);
}

void Game::OnGameError(int code, int location) {
  door_.SetColour(state_.SavedColourSetting);
  door_.ErrorStop(code, location);
}

}  // namespace game
