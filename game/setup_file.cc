/*
 * Reads the first five lines of the setup file and keeps three of them. All five must be present,
 * though a line may be empty; a file that cannot be opened or ends early throws.
 */
#include "game/setup_file.h"

#include <cerrno>
#include <fstream>
#include <string>

#include "door/error_codes.h"
#include "door/run_end.h"
#include "game/error_locations.h"
#include "game/text.h"

namespace game {

GameSetup ReadGameSetup(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    // A stream need not set errno when opening fails, so ENOENT stands in for zero.
    door::ThrowSystemFailure(errno != 0 ? errno : ENOENT, location::kSetupOpen, path.string());
  }
  std::string lines[5];
  for (std::string& line : lines) {
    if (!std::getline(file, line)) {
      throw door::RuntimeFailure(door::kErrInputPastEnd, location::kSetupMissingLine,
                                 path.string());
    }
    // A setup file written on DOS ends its lines with CR LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  GameSetup setup;
  // Only the data path is trimmed; the bulletin names keep their blanks.
  setup.DataPath = std::string(TrimBlanks(lines[0]));
  setup.AnsiBulletinCopy = lines[2];
  setup.AsciiBulletinCopy = lines[3];
  return setup;
}

}  // namespace game
