#pragma once

#include <filesystem>
#include <string_view>

namespace door {
class FileSystem;
}  // namespace door

namespace game {

// Where a data file lies: the setup file's DataPath put directly in front of the name (no
// separator added), a backslash read as a directory separator, relative to the play folder.
std::filesystem::path JoinDataPath(const std::filesystem::path& play_folder,
                                   std::string_view data_path, std::string_view name);

// The file to open for a wanted path: the path itself when it exists, else an existing file
// whose every missing component matches ignoring letter case, else the wanted path (so a new
// file gets exactly the name asked for).
std::filesystem::path FindIgnoringCase(door::FileSystem& files, const std::filesystem::path& wanted);

}  // namespace game
