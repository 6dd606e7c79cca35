#pragma once

#include "game/game.h"

// Tests reach a run's records through here, not through the game's own face: to set the
// caller's day or the reign before a step, and to see what a step left in them.
namespace game {

struct GameTestAccess {
  static PlayerDay& Day(Game& game) { return game.day_; }
  static Reign& ReignOf(Game& game) { return game.reign_; }
  static QuestionDraw& Draw(Game& game) { return game.draw_; }
};

inline PlayerDay& DayOf(Game& game) { return GameTestAccess::Day(game); }
inline Reign& ReignOf(Game& game) { return GameTestAccess::ReignOf(game); }
inline QuestionDraw& DrawOf(Game& game) { return GameTestAccess::Draw(game); }

}  // namespace game
