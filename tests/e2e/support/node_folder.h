#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/records/player_record.h"
#include "game/records/queen_record.h"

namespace vr::e2e {

// A BBS node's folder for one run of the real program: the door's configuration file, the
// drop file the BBS writes for the call, the game's SETUP.DAT and its data files (the
// question file from the build's play folder). Removed afterwards.
class NodeFolder {
 public:
  NodeFolder();
  ~NodeFolder();
  NodeFolder(const NodeFolder&) = delete;
  NodeFolder& operator=(const NodeFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  void Put(std::string_view name, std::string_view bytes) const;
  std::string Get(std::string_view name) const;
  bool Exists(std::string_view name) const;
  // A fixture of the test suite (under tests/fixtures), put here under the BBS's name.
  void PutFixture(std::string_view fixture, std::string_view as) const;

  // The door's configuration file VR.CFG: the drop file's name, the BBS, the sysop's names.
  void PutConfig(std::string_view drop_file, std::string_view bbs = "Synchronet") const;
  // SETUP.DAT with the data path and the bulletins' copy destinations (empty: no copy).
  void PutSetup(std::string_view data_path = "", std::string_view ansi_copy = "",
                std::string_view ascii_copy = "") const;

  // DOOR.SYS of 52 lines as a BBS writes it for this caller: graphics "GR" for an ANSI
  // caller, "NG" for one without; the minutes left on line 19.
  struct DoorSys {
    std::string name = "Ada Lovelace";
    bool ansi = true;
    int minutes_left = 60;
  };
  void PutDoorSys(const DoorSys& caller) const;
  // The configuration and a DOOR32.SYS for Ada Lovelace, a telnet caller (comm type 2) on
  // descriptor 3, where the harness puts a DOOR32.SYS line's socket.
  void PutDoor32OnHandle3() const;
  static std::string DoorSysBytes(const DoorSys& caller);
  // One line of a text file (1-based) with its line end removed; "" when there is none.
  std::string Line(std::string_view name, int number) const;

  // The game's record files, read back record by record.
  std::vector<game::PlayerRecord> Players() const;
  std::vector<game::QueenRecord> Queens() const;
  // GATWRT.ERR's lines, empty when the file does not exist.
  std::vector<std::string> ErrorLog() const;

 private:
  std::filesystem::path path_;
};

// A player's record as the game stores it, for a players file made by a test.
std::string PlayerBytes(std::string_view name, std::string_view gold, std::string_view experience,
                        std::string_view level, std::string_view queen_flag,
                        std::string_view last_played);
std::string QueenBytes(std::string_view name, std::string_view gold, std::string_view experience,
                       std::string_view days, std::string_view crowned_on);

// Today's date as the game writes it (MM-DD-YYYY), from the local clock as the program reads it.
std::string TodayText();
// A date some days before today, in the same form.
std::string DaysAgoText(int days);

}  // namespace vr::e2e
