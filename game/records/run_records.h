#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "game/records/players_file.h"
#include "game/records/queens_list.h"
#include "game/records/records_lock.h"
#include "game/records/setup_file.h"

namespace door {
class FileSystem;
}  // namespace door

namespace game {

// The records as one run uses them: the setup file, read at the opening, and the data files it
// places (each opened by its exact name or a match ignoring case), the exclusive lock over the
// players file and the queens list, and this call's marks in VRPLAY.LCK. Made with the file
// interface and the play folder; the parts of the run hold it by reference.
class RunRecords {
 public:
  RunRecords(door::FileSystem& files, std::filesystem::path play_folder);
  RunRecords(const RunRecords&) = delete;
  RunRecords& operator=(const RunRecords&) = delete;

  // SETUP.DAT in the play folder; until it is read the data files are the play folder's.
  void ReadGameSetup();
  const GameSetup& Setup() const { return setup_; }
  const std::filesystem::path& PlayFolder() const { return play_folder_; }
  door::FileSystem& Files() const { return files_; }

  // DataPath + name.
  std::filesystem::path DataFile(std::string_view name) const;
  std::filesystem::path PlayersPath() const { return DataFile("PLAYERS.DAT"); }
  std::filesystem::path QueensListPath() const { return DataFile("QUENSLST.DAT"); }
  std::filesystem::path QuestionFilePath() const { return DataFile("VRQUEST1.DAT"); }

  // The players file and the queens list for one operation each, told whether the run holds
  // the records lock at this moment.
  PlayersFile Players() const { return PlayersFile(files_, PlayersPath(), locked_); }
  QueensList Queens() const { return QueensList(files_, QueensListPath(), locked_); }

  // The lock over both files for a scope (none of its own inside another).
  RecordsLockScope LockPlayersAndQueens() {
    return RecordsLockScope(files_, locked_, PlayersPath(), QueensListPath());
  }
  // Whether the run holds that lock now, for the parts that open the players file themselves.
  const bool& LockHeld() const { return locked_; }

  // The marks of this call and of the caller's play, opened at their first use (once the
  // setup file has said where the data files are).
  PlayMarks& Marks();

 private:
  door::FileSystem& files_;
  std::filesystem::path play_folder_;
  GameSetup setup_;
  bool locked_ = false;
  std::optional<PlayMarks> marks_;
};

}  // namespace game
