#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace game {

// Puts a whole file in place so that no reader ever sees it half-written: the bytes go to a
// new file beside it, are flushed to the disk, and the new file is renamed over the old name.
// On any failure the old file stays as it was and the new one is removed. Returns 0 or the
// errno of the step that failed.
int ReplaceWholeFile(const std::filesystem::path& path, std::string_view bytes);

// Reads a whole file; returns 0 or the errno of the failure.
int ReadWholeFile(const std::filesystem::path& path, std::string* bytes);

}  // namespace game
