#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "door/face.h"
#include "game/records/run_records.h"
#include "game/scores/score_table.h"

namespace game {

// The high scores of one run: the ranking built from the players file (and kept while the
// file is unchanged), its listing for the caller, and the HIGH15 bulletins written from it.
// Made with the kit and the run's records (the setup file is read later, so held by reference).
class HighScores {
 public:
  HighScores(door::Face& door, const RunRecords& records) : door_(door), records_(records) {}

  // Fills the ranking; true when it ranks anybody. A ranking already built from the players
  // file as it still is stays as it is. An empty one is told to the caller unless kSilent
  // (the bulletins are written as the call ends).
  enum class EmptyRanking { kTold, kSilent };
  bool Build(EmptyRanking empty = EmptyRanking::kTold);
  // The score line of a place of the ranking (from 0).
  std::string LineAt(size_t place);
  // The listing, page by page, of the ranking built.
  void Show();
  // Writes HIGH15.ANS (ansi) or HIGH15.ASC from the ranking and the reigning Queen's line
  // (none: nobody reigns), and copies it where the setup file says.
  void PutBulletin(bool ansi, const std::optional<std::string>& queen_line);

  const ScoreTable& Table() const { return table_; }

 private:
  door::Face& door_;
  const RunRecords& records_;
  ScoreTable table_;  // every player but the Queen, ranked by gold
};

}  // namespace game
