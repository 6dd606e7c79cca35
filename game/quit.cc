/*
 * Ends the call normally or after an error, in both cases putting the saved colour setting back
 * before the door takes over.
 */
#include "game/game.h"

#include "game/screens.h"

namespace game {

void Game::QuitDoor() {
  door_.ClearScreen(0);
  ShowExitScreen(door_);
  door_.PressEnter();
  door_.ClearScreen(0);
  WriteAnsiBulletin();
  WriteAsciiBulletin();
  WriteLeagueBulletins();
  door_.Call().ColourOn = state_.SavedColourSetting;
  door_.DoorExit("Y");
}

void Game::OnGameError(int code, int location) {
  door_.Call().ColourOn = state_.SavedColourSetting;
  door_.ErrorStop(code, location);
}

}  // namespace game
