/*
 * Works out where a bulletin's copy goes, a relative destination counting from the play folder,
 * and copies by reading the source whole before the destination is replaced.
 */
#include "game/bulletin_copy.h"

#include <string>
#include <system_error>

#include "game/bulletins_file.h"
#include "game/text.h"

namespace game {

std::filesystem::path BulletinCopyPath(std::string_view destination,
                                       const std::filesystem::path& play_folder,
                                       const std::filesystem::path& source) {
  std::string text(TrimBlanks(destination));
  if (text.empty()) return {};
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  std::filesystem::path target(text);
  if (target.is_relative()) target = play_folder / target;
  std::error_code ignored;
  // The slash test also catches a folder that does not exist yet: "out\" with source HIGH15.ANS
  // gives out/HIGH15.ANS under the play folder.
  if (text.back() == '/' || std::filesystem::is_directory(target, ignored)) {
    target /= source.filename();
  }
  return target;
}

int CopyBulletin(const std::filesystem::path& source, const std::filesystem::path& destination) {
  std::string bytes;
  if (int error = ReadWholeFile(source, &bytes); error != 0) return error;
  return ReplaceWholeFile(destination, bytes);
}

}  // namespace game
