#pragma once

// The records' tests' folder is in the fake platform's files in memory; a test that puts links,
// permissions, a full disk or a second node's process on it asks for the disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "game/game.h"
#include "game/screens/line_write.h"
#include "tests/support/game_access.h"
#include "tests/game/play_folder.h"
#include "tests/game/stored_records.h"
#include "tests/game/temp_folder.h"
#include "tests/support/door_access.h"

namespace game::testing {

// How every node of the records' tests starts its call: a caller on the line (what she is sent
// can be checked) with time enough left (an input with under two minutes left ends the call)
// on an ANSI colour terminal, at noon on 7 March 1996.
inline void StartRecordsCall(door::FakePlatform& platform, door::Door& door) {
  door::DoorAccess(door).Call().LocalMode = false;
  door::DoorAccess(door).Call().MinutesAllowed = 60;
  door::DoorAccess(door).Call().MinutesLeft = 60;
  door::DoorAccess(door).Call().AnsiGraphics = true;
  door::DoorAccess(door).Call().ColourOn = true;
  platform.clock.SetWallTime(door::WallTime{1996, 3, 7, 12, 0, 0});
}

// Ada, a Sovereign with 45,000 gold, out-golds the Queen the players file holds: the crown
// test passed, the coronation still to be made.
inline void ReadyToCrownAda(Game& game) {
  DayOf(game).player_name = "Ada";
  DayOf(game).gold = 45000;
  DayOf(game).experience = 9000;
  DayOf(game).level = "Sovereign";
  CrownOf(game).FindReigningQueen();
  ASSERT_TRUE(CrownOf(game).CheckCrown());
}

// One game over the kit's fakes, in a fresh play folder with a setup file: what the records'
// tests need to drive the Queen's side, the rankings and the bulletins and to look at the
// files and the local screen they leave.
class RecordsHarness {
 public:
  explicit RecordsHarness(std::string_view ansi_copy = "", std::string_view ascii_copy = "",
                          std::string_view data_path = "")
      : RecordsHarness(PlayFiles::kInMemory, ansi_copy, ascii_copy, data_path) {}
  explicit RecordsHarness(PlayFiles files_in, std::string_view ansi_copy = "",
                          std::string_view ascii_copy = "", std::string_view data_path = "")
      : folder_(platform, files_in), door(folder_.PlatformOf(platform)),
        game(door, GameOptions{folder_.Path()}) {
    std::string data_folder(data_path);
    for (char& c : data_folder) c = c == '\\' ? '/' : c;
    if (!data_folder.empty()) folder_.MakeFolder(data_folder);
    Put("SETUP.DAT", std::string(data_path) + "\r\nunused\r\n" + std::string(ansi_copy) +
                         "\r\n" + std::string(ascii_copy) + "\r\nunused\r\n");
    StartRecordsCall(platform, door);
    RecordsOf(game).ReadGameSetup();
  }
  void SetToday(int year, int month, int day) {
    platform.clock.SetWallTime(door::WallTime{year, month, day, 12, 0, 0});
  }

  const std::filesystem::path& Folder() const { return folder_.Path(); }
  std::filesystem::path operator/(std::string_view name) const { return folder_ / name; }

  void Put(std::string_view name, std::string_view bytes) const { folder_.Put(name, bytes); }
  std::string Get(std::string_view name) const { return folder_.Get(name); }
  bool Has(std::string_view name) const { return folder_.Has(name); }
  void Remove(std::string_view name) const { folder_.Remove(name); }
  void MakeFolder(std::string_view name) const { folder_.MakeFolder(name); }
  // The platform of another node in this folder, over the same files.
  door::Platform SharedWith(door::FakePlatform& other) const { return folder_.SharedWith(other); }

  // Writes on the screen as the game does (a menu left there, say).
  void Write(std::string_view text, int foreground, int background, int row, int column) {
    WriteLine(door, text, foreground, background, row, column);
  }

  // The local screen's characters of one row, columns 1-80.
  std::string Row(int row) const { return door::DoorAccess(door).LocalScreen().RowText(row); }
  // The characters from a column on, as many as asked.
  std::string At(int row, int column, size_t length) const {
    return Row(row).substr(static_cast<size_t>(column - 1), length);
  }

  door::FakePlatform platform;

 private:
  PlayFolder folder_;  // before the game, which is given it

 public:
  door::Door door;
  Game game;
};

}  // namespace game::testing
