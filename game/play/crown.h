#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "door/face.h"
#include "game/play/caller_record.h"
#include "game/play/today.h"
#include "game/records/player_record.h"
#include "game/records/queen_record.h"
#include "game/records/run_records.h"

namespace game {

// The game's copy of the reigning Queen's record: the texts as found in the players file (full
// field width, trailing blanks kept) and her record number.
struct ReigningQueenCopy {
  std::string name;
  std::string level;
  std::string queen_flag;
  std::string gold;
  std::string experience;
  std::string last_played;
  int64_t record_number = 0;
};

// The reign as this run knows it: the Queen found when a day's play begins (again for the
// queens list, a coronation, a credit and the quit's bulletins), and the shares she collects
// from this caller's missed questions.
struct Reign {
  bool queen_exists = false;
  ReigningQueenCopy reigning_queen;
  int64_t queen_gold_share = 0;
  int64_t queen_experience_share = 0;
};

// The Queen's side of the game: owns the reign, makes the crown test and the coronation
// (ordered, undoable writes under the records lock), credits the Queen's shares, keeps the
// queens list and shows it and the Queen's two notices. Made with the kit, the run's records
// and dates, and the caller's record (the coronation writes it).
class Crown {
 public:
  Crown(door::Face& door, RunRecords& records, const RunDates& dates, CallerRecord& caller)
      : door_(door), records_(records), dates_(dates), caller_(caller) {}

  Reign& ReignNow() { return reign_; }
  const Reign& ReignNow() const { return reign_; }

  void FindReigningQueen();
  // The gold of the reigning Queen in this run's copy; none when nobody reigns.
  std::optional<int64_t> ReigningQueenGold() const;
  // The crown test after a right answer that makes her a Princess: true when she out-golds
  // the Queen of the copy read when play began (or nobody reigns); her flag is then "Y".
  bool CheckCrown();
  // The coronation, after the crown test is made again under the records lock: false (and
  // nothing but the caller's own record written) when a richer Queen reigns by then.
  bool CrownNewQueen();
  // A question whose turns ran out: the Queen's share of it, credited at the day's end.
  void AddMissedShare();
  // The shares the Queen collected in this run, added to her record as the file holds it.
  void CreditQueen();

  // The queens-list updates of a coronation and of a play's end, each one file operation.
  void CloseReign();
  void AddQueen();
  void UpdateQueenEntry();

  bool ListQueens();  // false when nobody has ever been crowned
  void ShowQueenNotice();
  // The bulletins' line of the reigning Queen of this run's copy; none when nobody reigns.
  std::optional<std::string> QueenLineForBulletin() const;

 private:
  void SaveQueenRecord();
  // Fills the queens table; true (after the notice) when nobody has ever been crowned.
  bool LoadQueensList();
  void ShowCoronation();
  // The writes of a coronation, under the records lock, ordered and undone so that a failure
  // part-way leaves both files as they were.
  void WriteCoronation();
  // Demotes the copy of a Queen who has just lost the crown; the record written for her copy.
  void DemoteReigningQueen();
  PlayerRecord ReigningQueenRecord() const;

  door::Face& door_;
  RunRecords& records_;
  const RunDates& dates_;
  CallerRecord& caller_;
  Reign reign_;
  std::vector<QueenRecord> queens_table_;  // every reign, oldest first
};

}  // namespace game
