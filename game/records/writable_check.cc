#include "game/records/writable_check.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "door/file_failure.h"
#include "door/platform/file_system.h"

namespace game {
namespace {

// The path in full: the sysop reads it away from the folder the door ran in.
std::filesystem::path InFull(door::FileSystem& files, const std::filesystem::path& path) {
  std::filesystem::path current;
  if (path.is_absolute() || files.CurrentFolder(&current).Failed()) return path;
  return (current / path).lexically_normal();
}

door::FileStatus Refused(door::FileSystem& files, door::FileStatus status,
                         const std::filesystem::path& path, const std::string& what) {
  std::string shown = InFull(files, path).string();
  if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  status.detail = shown + " " + what + ": " +
                  (status.system_error != 0 ? std::strerror(status.system_error)
                                            : status.detail);
  return status;
}

door::FileStatus MakeProbe(door::FileSystem& files, const std::filesystem::path& probe) {
  const door::OpenOptions options = door::OpenOptions::NewFile();
  std::unique_ptr<door::OpenFile> file;
  door::FileStatus made = files.Open(probe, options, &file);
  if (made.system_error == EEXIST) {
    // Left by a door that was killed: this node's own name, so no other node is using it.
    files.Remove(probe);
    made = files.Open(probe, options, &file);
  }
  if (made.Failed()) return made;
  const door::FileStatus closed = file->Close();
  files.Remove(probe);
  return closed;
}

}  // namespace

namespace {

door::FileStatus FirstRefusal(door::FileSystem& files, const std::vector<WrittenFile>& written,
                              std::string_view probe_name) {
  // A folder that took the probe takes the next missing file too: each start pays for making
  // and removing a file (the file system's journal) once, not once for every missing file.
  std::vector<std::filesystem::path> folders_taking_files;
  for (const WrittenFile& file : written) {
    const door::PathKind kind = files.KindOf(file.path);
    if (!door::PathExists(kind)) {
      if (!file.made_when_missing) continue;
      const std::filesystem::path folder =
          file.path.has_parent_path() ? file.path.parent_path() : std::filesystem::path(".");
      if (std::find(folders_taking_files.begin(), folders_taking_files.end(), folder) !=
          folders_taking_files.end()) {
        continue;
      }
      if (const door::FileStatus made = MakeProbe(files, folder / probe_name); made.Failed()) {
        return Refused(files, made, folder,
                       "cannot be written, and " + file.path.filename().string() +
                           " is to be made there");
      }
      folders_taking_files.push_back(folder);
      continue;
    }
    // Anything but a file is for the game's own opening to judge (and a named pipe opened
    // for writing would wait for a reader).
    if (kind != door::PathKind::kFile) continue;
    door::OpenOptions options;
    options.access = door::OpenFor::kWriting;
    std::unique_ptr<door::OpenFile> opened_file;
    door::FileStatus opened = files.Open(file.path, options, &opened_file);
    if (!opened.Failed()) opened = opened_file->Close();
    if (opened.Failed()) return Refused(files, opened, file.path, "cannot be written");
  }
  return {};
}

}  // namespace

void CheckWritable(door::FileSystem& files, const std::vector<WrittenFile>& written,
                   std::string_view probe_name, int location) {
  door::CheckFile(FirstRefusal(files, written, probe_name), location);
}

}  // namespace game
