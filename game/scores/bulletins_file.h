#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace door {
class FileSystem;
}  // namespace door

namespace game {

// Reads a whole file; returns 0 or the system's error number of the failure.
int ReadWholeFile(door::FileSystem& files, const std::filesystem::path& path, std::string* bytes);

}  // namespace game
