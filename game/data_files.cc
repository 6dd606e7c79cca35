/*
 * Builds data file paths from DOS-style text and finds files whose names differ from the wanted
 * ones only in case.
 */
#include "game/data_files.h"

#include <string>
#include <system_error>

#include "game/text.h"

namespace game {

std::filesystem::path JoinDataPath(const std::filesystem::path& play_folder,
                                   std::string_view data_path, std::string_view name) {
  // No separator is added, so data_path must bring its own: "DATA\" and "SETUP.DAT" give
  // DATA/SETUP.DAT, but "DATA" gives DATASETUP.DAT.
  std::string joined = std::string(data_path) + std::string(name);
  for (char& c : joined) {
    if (c == '\\') c = '/';
  }
  std::filesystem::path path(joined);
  if (path.is_absolute()) return path;
  return play_folder / path;
}

std::filesystem::path FindIgnoringCase(const std::filesystem::path& wanted) {
  std::error_code error;
  if (std::filesystem::exists(wanted, error)) return wanted;
  std::filesystem::path found;
  // A part that exists as spelled is kept; otherwise the folder found so far is searched. With
  // DATA/PLAYERS.DAT on disk, data/players.dat grows to DATA, then DATA/PLAYERS.DAT.
  for (const auto& part : wanted) {
    std::filesystem::path next = found / part;
    if (found.empty()) next = part;
    if (!std::filesystem::exists(next, error) && part != "/" && part != "." && part != "..") {
      const std::filesystem::path folder = found.empty() ? std::filesystem::path(".") : found;
      const std::string want = UpperCase(part.string());
      bool matched = false;
      for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (UpperCase(entry.path().filename().string()) == want) {
          next = found.empty() ? entry.path().filename() : found / entry.path().filename();
          matched = true;
          break;
        }
      }
      if (!matched) return wanted;
    }
    found = next;
  }
  return found;
}

}  // namespace game
