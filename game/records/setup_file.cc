#include "game/records/setup_file.h"

#include <string>
#include <string_view>

#include "door/failure.h"
#include "door/file_failure.h"
#include "game/game_locations.h"
#include "game/text.h"

namespace game {
namespace {

constexpr int kSetupLines = 5;
// Five short lines; a file far beyond that is not a setup file, and only its start is read.
constexpr size_t kMostSetupBytes = 64 * 1024;

}  // namespace

GameSetup ReadGameSetup(door::FileSystem& files, const std::filesystem::path& path) {
  const door::WholeFile whole = files.ReadWholeFile(path, kMostSetupBytes);
  door::CheckFile(whole.status, location::kSetupOpen);
  const std::string& content = whole.bytes;
  std::string lines[kSetupLines];
  int count = 0;
  std::string_view rest = content;
  while (count < kSetupLines && !rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A setup file written on DOS ends its lines with CR LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines[count++] = std::string(line);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
  if (count < kSetupLines) {
    throw door::RuntimeFailure(door::kErrInputPastEnd, location::kSetupMissingLine,
                               path.string() + " has " + std::to_string(count) +
                                   (count == 1 ? " line" : " lines") + "; it needs " +
                                   std::to_string(kSetupLines));
  }
  GameSetup setup;
  setup.DataPath = std::string(TrimBlanks(lines[0]));
  setup.AnsiBulletinCopy = lines[2];
  setup.AsciiBulletinCopy = lines[3];
  return setup;
}

}  // namespace game
