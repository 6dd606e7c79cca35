/*
 * Ends a call, either by the farewell path, which refreshes the score bulletins, or by an error
 * stop; both put back the saved colour setting first. The ANSI bulletin has to come before the
 * ASCII one, because it builds the score table and looks up the Queen that both use.
 */
#include <optional>
#include <string>

#include "door/ascii_text.h"
#include "game/game.h"
#include "game/scores/bulletins.h"
#include "game/screens/screens.h"

namespace game {

void Game::QuitDoor() {
  door_.ClearScreen(0);
  ShowExitScreen(door_);
  door_.PressEnter();
  door_.ClearScreen(0);
  WriteAnsiBulletin();
  WriteAsciiBulletin();
  league_.WriteBulletins();
  door_.SetColour(saved_colour_setting_);
  door_.Exit(door::Ending::kFarewell);
}

void Game::WriteAnsiBulletin() {
  const bool found = scores_.Build(HighScores::EmptyRanking::kSilent);
  FindReigningQueen();
  if (!found) return;  // nobody but the Queen: an older bulletin stays
  scores_.PutBulletin(true, QueenLineForBulletin());
}

void Game::WriteAsciiBulletin() {
  if (scores_.Table().empty()) return;  // as the ANSI bulletin found it
  scores_.PutBulletin(false, QueenLineForBulletin());
}

std::optional<std::string> Game::QueenLineForBulletin() const {
  // Test the flag, not the copy: FindReigningQueen leaves the former details in place when nobody
  // reigns.
  if (!reign_.QueenExists) return std::nullopt;
  const ReigningQueenCopy& queen = reign_.ReigningQueen;
  return door::VisibleText(
      QueenBulletinLine(queen.Name, queen.Gold, queen.Experience, queen.LastPlayed));
}

void Game::OnGameError(int code, int location) {
  door_.SetColour(saved_colour_setting_);
  door_.ErrorStop(code, location);
}

}  // namespace game
