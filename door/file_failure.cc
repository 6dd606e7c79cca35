/*
 * The header's inline CheckFile tests a status and comes here only to throw; replacing a file goes
 * through the same check.
 */
#include "door/file_failure.h"

#include "door/run_end.h"

namespace door {

void ThrowFileFailure(const FileStatus& status, int location) {
  throw RuntimeFailure(status.code, location, status.detail);
}

void ReplaceFileContents(FileSystem& files, const std::filesystem::path& path,
                         std::string_view bytes, int location) {
  CheckFile(files.Replace(path, bytes), location);
}

}  // namespace door
