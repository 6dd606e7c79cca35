/*
 * Reads a file with no practical size limit and reduces the outcome to one error number.
 */
#include "game/scores/bulletins_file.h"

#include <cerrno>
#include <limits>

#include "door/platform/file_system.h"

namespace game {

int ReadWholeFile(door::FileSystem& files, const std::filesystem::path& path, std::string* bytes) {
  door::OpenOptions options;
  options.plain_file_only = false;
  door::WholeFile whole = files.ReadWholeFile(path, std::numeric_limits<size_t>::max(), options);
  *bytes = std::move(whole.bytes);
  if (!whole.status.Failed()) return 0;
  // A failure that carries no system number becomes EIO, so 0 is left to mean success.
  return whole.status.system_error != 0 ? whole.status.system_error : EIO;
}

}  // namespace game
