#pragma once

#include <filesystem>
#include <string>

namespace door {
class FileSystem;
}  // namespace door

namespace game {

// SETUP.DAT, five lines in the play folder: the data path, an unused line, where the ANSI and
// the ASCII bulletins are copied (blank: no copy), an unused line.
struct GameSetup {
  std::string DataPath;           // blanks at both ends removed; put in front of file names
  std::string AnsiBulletinCopy;
  std::string AsciiBulletinCopy;
};

// Reads the setup file. A missing file, one that is not a plain file (a pipe, a device, a
// folder) or a missing line throws door::RuntimeFailure naming the file.
GameSetup ReadGameSetup(door::FileSystem& files, const std::filesystem::path& path);

}  // namespace game
