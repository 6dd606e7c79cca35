/*
 * Places each data file by joining the play folder, the data path from SETUP.DAT and the file's
 * name, working the path out afresh at every call.
 */
#include "game/records/run_records.h"

#include <utility>

#include "game/records/data_files.h"

namespace game {

RunRecords::RunRecords(door::FileSystem& files, std::filesystem::path play_folder)
    : files_(files), play_folder_(std::move(play_folder)) {}

void RunRecords::ReadGameSetup() {
  setup_ = game::ReadGameSetup(files_, play_folder_ / "SETUP.DAT");
}

std::filesystem::path RunRecords::DataFile(std::string_view name) const {
  return FindIgnoringCase(files_, JoinDataPath(play_folder_, setup_.DataPath, name));
}

PlayMarks& RunRecords::Marks() {
  // Made once and then kept: a later ReadGameSetup that changes the data path does not move marks
  // already opened.
  if (!marks_) marks_.emplace(files_, DataFile("VRPLAY.LCK"));
  return *marks_;
}

}  // namespace game
