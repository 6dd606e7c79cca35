#include "game/records/data_files.h"

#include <string>
#include <vector>

#include "door/platform/file_system.h"
#include "game/text.h"

namespace game {

std::filesystem::path JoinDataPath(const std::filesystem::path& play_folder,
                                   std::string_view data_path, std::string_view name) {
  std::string joined = std::string(data_path) + std::string(name);
  for (char& c : joined) {
    if (c == '\\') c = '/';
  }
  std::filesystem::path path(joined);
  if (path.is_absolute()) return path;
  return play_folder / path;
}

std::filesystem::path FindIgnoringCase(door::FileSystem& files, const std::filesystem::path& wanted) {
  if (door::PathExists(files.KindOf(wanted))) return wanted;
  // Walk down the path: each component that is not there as written is looked for in its
  // folder ignoring case; from the first one that is not there at all, the rest is as asked.
  std::filesystem::path found;
  bool matching = true;
  for (const auto& part : wanted) {
    const std::filesystem::path next = found.empty() ? part : found / part;
    if (!matching || door::PathExists(files.KindOf(next)) || part == "/" || part == "." ||
        part == "..") {
      found = next;
      continue;
    }
    const std::filesystem::path folder = found.empty() ? std::filesystem::path(".") : found;
    const std::string want = UpperCase(part.string());
    std::filesystem::path match;
    std::vector<std::string> names;
    files.List(folder, &names);  // a folder that cannot be listed matches nothing
    for (const std::string& name : names) {
      if (UpperCase(name) == want) {
        match = name;
        break;
      }
    }
    if (match.empty()) {
      matching = false;
      found = next;
    } else {
      found = found.empty() ? match : found / match;
    }
  }
  return found;
}

}  // namespace game
