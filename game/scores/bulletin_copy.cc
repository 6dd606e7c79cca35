#include "game/scores/bulletin_copy.h"

#include <string>

#include "door/platform/file_system.h"
#include "game/scores/bulletins_file.h"
#include "game/records/data_files.h"
#include "game/text.h"

namespace game {

std::filesystem::path BulletinCopyPath(door::FileSystem& files, std::string_view destination,
                                       const std::filesystem::path& play_folder,
                                       const std::filesystem::path& source) {
  std::string text(TrimBlanks(destination));
  if (text.empty()) return {};
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  const bool names_folder = text.back() == '/';
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  std::filesystem::path target(text);
  if (target.is_relative()) target = play_folder / target;
  // A DOS setup names folders in any letter case: an existing file or folder is found
  // ignoring it, and a new file goes into its folder found the same way.
  target = FindIgnoringCase(files, target);
  if (!door::PathExists(files.KindOf(target)) && target.has_parent_path()) {
    target = FindIgnoringCase(files, target.parent_path()) / target.filename();
  }
  if (names_folder || files.KindOf(target) == door::PathKind::kFolder) {
    target /= source.filename();
  }
  return target;
}

int CopyBulletin(door::FileSystem& files, const std::filesystem::path& source,
                 const std::filesystem::path& destination) {
  std::string bytes;
  if (int error = ReadWholeFile(files, source, &bytes); error != 0) return error;
  return files.Replace(destination, bytes).system_error;
}

}  // namespace game
