#pragma once

#include <filesystem>
#include <string_view>
#include <vector>


namespace door {
class FileSystem;
}  // namespace door

namespace game {

// A file the game writes in its data folder.
struct WrittenFile {
  std::filesystem::path path;
  // When missing, the game makes it (so the folder it is in must take a new file); otherwise
  // a missing file is simply not used (a lock file the call can do without).
  bool made_when_missing;
};

// Whether the door may write what the game writes: each file that is there must open for
// writing, which changes nothing in it, and a missing one the game must make needs its folder
// to take a new file, tried by making and removing `probe_name` there (once a folder). So whatever the system
// decides (owner, mode, access lists, a read-only mount, the super-user) is what counts. The
// first refusal throws RuntimeFailure at `location` with the system's code, its detail naming
// the path and the system's reason.
void CheckWritable(door::FileSystem& files, const std::vector<WrittenFile>& written,
                   std::string_view probe_name, int location);

}  // namespace game
