#pragma once

#include "door/face.h"
#include "game/league/league_game.h"
#include "game/records/run_records.h"

namespace game {

// The game's opening, once the kit has started the call: ANSI and colour (the caller is
// asked when her BBS has colour off), the game's own files checked before the title, the
// league file read, this node marked in a call, and the title. Made with the kit, the run's
// records and the league's game side.
class Opening {
 public:
  Opening(door::Face& door, RunRecords& records, LeagueGame& league)
      : door_(door), records_(records), league_(league) {}

  // Ends the call (handing it back) when the caller has no ANSI or wants no colour.
  void Open();
  // Whether the call came in with colour on, put back when the game hands the call back.
  bool ColourWasOn() const { return colour_was_on_; }

 private:
  // Fails (Permission denied, naming the file) when the game could not save the caller.
  void CheckDataFilesWritable();

  door::Face& door_;
  RunRecords& records_;
  LeagueGame& league_;
  bool colour_was_on_ = false;
};

}  // namespace game
