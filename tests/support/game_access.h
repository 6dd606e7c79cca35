#pragma once

#include "game/game.h"

// Tests reach a run's parts and records through here, not through the game's own face: to
// drive one step of the run, to set the caller's day or the reign before a step, and to see
// what a step left in them.
namespace game {

struct GameTestAccess {
  static door::Face& Kit(Game& game) { return game.door_; }
  static RunRecords& Records(Game& game) { return game.records_; }
  static RunDates& Dates(Game& game) { return game.dates_; }
  static CallerRecord& Caller(Game& game) { return game.caller_; }
  static Crown& CrownOf(Game& game) { return game.crown_; }
  static QuestionOrder& Order(Game& game) { return game.order_; }
  static HighScores& Scores(Game& game) { return game.scores_; }
  static LeagueGame& League(Game& game) { return game.league_; }
  static Closing& ClosingOf(Game& game) { return game.closing_; }
};

inline door::Face& KitOf(Game& game) { return GameTestAccess::Kit(game); }
inline RunRecords& RecordsOf(Game& game) { return GameTestAccess::Records(game); }
inline RunDates& DatesOf(Game& game) { return GameTestAccess::Dates(game); }
inline CallerRecord& CallerOf(Game& game) { return GameTestAccess::Caller(game); }
inline Crown& CrownOf(Game& game) { return GameTestAccess::CrownOf(game); }
inline QuestionOrder& OrderOf(Game& game) { return GameTestAccess::Order(game); }
inline HighScores& ScoresOf(Game& game) { return GameTestAccess::Scores(game); }
inline LeagueGame& LeagueOf(Game& game) { return GameTestAccess::League(game); }
inline Closing& ClosingOf(Game& game) { return GameTestAccess::ClosingOf(game); }

inline PlayerDay& DayOf(Game& game) { return CallerOf(game).Day(); }
inline Reign& ReignOf(Game& game) { return CrownOf(game).ReignNow(); }
inline QuestionDraw& DrawOf(Game& game) { return OrderOf(game).Draw(); }

}  // namespace game
