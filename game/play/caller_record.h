#pragma once

#include <cstdint>
#include <string>

#include "door/face.h"
#include "game/play/today.h"
#include "game/records/player_record.h"
#include "game/records/players_file.h"
#include "game/records/run_records.h"

namespace game {

// The caller's day in this run: her record as the players file has it (found or enrolled at
// the run's start, changed by each award and saved by SavePlayer), and the day's tries and awards.
struct PlayerDay {
  // The caller, as stored in the players file.
  std::string player_name;
  int64_t gold = 0;
  int64_t experience = 0;
  std::string level = "Peasant";
  std::string queen_flag = "N";
  std::string last_played;
  int64_t record_number = 0;   // count + 1 for a new player

  bool new_player = false;
  bool played_this_run = false;

  int try_number = 1;
  int correct_count = 0;
  int award_gold = 1000;
  int award_experience = 300;
};

// The caller's record for this run: owns her day, looks her up (or enrols her) and is the one
// writer of her record. Made with the kit (her name, today), the run's records and its dates.
class CallerRecord {
 public:
  CallerRecord(door::Face& door, RunRecords& records, const RunDates& dates)
      : door_(door), records_(records), dates_(dates) {}

  PlayerDay& Day() { return day_; }
  const PlayerDay& Day() const { return day_; }

  void FindOrEnrolPlayer();
  // Writes the caller's record, whole, under the records lock, with today's date: at the
  // start of her day, after each award and at the end of her play.
  void SavePlayer();
  // She has played today already (a new player never has).
  bool PlayedToday() const;

  // The caller has a record in the players file: found at look-up, or written since.
  bool OnFile() const { return on_file_; }
  // Her record as the run has it now, and where it is now, under the records lock (see
  // SavePlayer).
  PlayerRecord OwnRecord() const;
  int64_t FindOwnRecord(const PlayersFile& players) const;
  // Her record was written at `number` by a sequence of its own (the coronation).
  void WrittenAt(int64_t number);

 private:
  door::Face& door_;
  RunRecords& records_;
  const RunDates& dates_;
  PlayerDay day_;
  bool on_file_ = false;
};

}  // namespace game
