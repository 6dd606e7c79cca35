#pragma once

#include "door/face.h"
#include "game/league/league_game.h"
#include "game/play/caller_record.h"
#include "game/play/crown.h"
#include "game/play/question_order.h"
#include "game/records/run_records.h"
#include "game/scores/high_scores.h"

namespace game {

// The main menu: its keys, each item it shows (the pages, the high scores, the queens list,
// the league's standings) and the checks before a day's play (once a day, one node at a
// time). Made with the kit and the parts whose pages it shows.
class MainMenu {
 public:
  struct Parts {
    RunRecords& records;  // the play marks
    CallerRecord& caller;
    QuestionOrder& order;
    Crown& crown;
    HighScores& scores;
    LeagueGame& league;
  };
  MainMenu(door::Face& door, Parts parts) : door_(door), parts_(parts) {}

  // What the caller chose once an item is done: her day's play (her mark in play taken),
  // back to the menu, or quit.
  enum class Choice { kPlay, kShown, kQuit };
  Choice Choose();

 private:
  // P: whether she may start her day's play now.
  bool StartPlay();

  door::Face& door_;
  Parts parts_;
};

}  // namespace game
