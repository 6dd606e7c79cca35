#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace game {

// Reads a whole file; returns 0 or the errno of the failure.
int ReadWholeFile(const std::filesystem::path& path, std::string* bytes);

}  // namespace game
