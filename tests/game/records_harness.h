#pragma once

// On the disk: the records' tests put links, folders in a file's place, permissions and a
// second node's process on the play folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "game/game.h"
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

// One game over the kit's fakes, in a fresh play folder with a setup file: what the records'
// tests need to drive the Queen's side, the rankings and the bulletins and to look at the
// files and the local screen they leave.
class RecordsHarness {
  TempFolder folder_;  // first: the game below is given it

 public:
  explicit RecordsHarness(std::string_view ansi_copy = "", std::string_view ascii_copy = "",
                          std::string_view data_path = "") {
    std::string data_folder(data_path);
    for (char& c : data_folder) c = c == '\\' ? '/' : c;
    if (!data_folder.empty()) std::filesystem::create_directories(folder_ / data_folder);
    Put("SETUP.DAT", std::string(data_path) + "\r\nunused\r\n" + std::string(ansi_copy) +
                         "\r\n" + std::string(ascii_copy) + "\r\nunused\r\n");
    StartRecordsCall(platform, door);
    game.ReadGameSetup();
  }
  void SetToday(int year, int month, int day) {
    platform.clock.SetWallTime(door::WallTime{year, month, day, 12, 0, 0});
  }

  const std::filesystem::path& Folder() const { return folder_.Path(); }
  std::filesystem::path operator/(std::string_view name) const { return folder_ / name; }

  void Put(std::string_view name, std::string_view bytes) const {
    WriteFile(folder_ / name, bytes);
  }
  std::string Get(std::string_view name) const { return ReadFile(folder_ / name); }

  // Writes on the screen as the game does (a menu left there, say).
  void Write(std::string_view text, int foreground, int background, int row, int column) {
    game.Write(text, foreground, background, row, column);
  }

  // The local screen's characters of one row, columns 1-80.
  std::string Row(int row) const { return door::DoorAccess(door).LocalScreen().RowText(row); }
  // The characters from a column on, as many as asked.
  std::string At(int row, int column, size_t length) const {
    return Row(row).substr(static_cast<size_t>(column - 1), length);
  }

  door::FakePlatform platform;
  door::Door door{platform.GetWithFilesOnDisk()};
  Game game{door, GameOptions{folder_.Path()}};
};

}  // namespace game::testing
