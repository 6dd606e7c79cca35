#pragma once

#include "door/face.h"
#include "game/league/league_game.h"
#include "game/play/crown.h"
#include "game/scores/high_scores.h"

namespace game {

// What the game leaves behind when the caller quits: the score bulletins, HIGH15.ANS (with the
// Queen found again) then HIGH15.ASC, and the league's. Made with the high scores, the crown
// and the league's game side.
class Closing {
 public:
  Closing(HighScores& scores, Crown& crown, LeagueGame& league)
      : scores_(scores), crown_(crown), league_(league) {}

  void WriteBulletins();
  void WriteAnsiBulletin();
  void WriteAsciiBulletin();

 private:
  HighScores& scores_;
  Crown& crown_;
  LeagueGame& league_;
};

}  // namespace game
