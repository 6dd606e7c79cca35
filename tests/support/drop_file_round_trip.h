#pragma once

#include <filesystem>
#include <string_view>

#include "door/environment.h"

namespace door::test {

// One input of a drop-file fuzz target or a bad-input test: `bytes` become the drop file `file_name` in
// `folder` (which holds any companion files: PCBOARD.DAT, the users file, DOOR.SYS beside
// USERINFO.DAT), the format chosen by the name reads it, and, when the read succeeds, writes
// it back after the minutes left are changed. Returns true when both went through; a
// run-time failure or an ended run (the ways bad input is meant to end) gives false.
bool ReadAndWriteBack(std::string_view file_name, std::string_view bytes,
                      const std::filesystem::path& folder, const Environment& environment = {});

}  // namespace door::test
