#pragma once

#include <sys/types.h>

#include <filesystem>

#include "door/unique_fd.h"

namespace door {

// Opens a file the door reads or keeps, refusing anything that only looks like one: a named
// pipe would hold the door until someone writes into it, a device could be read for ever, a
// folder has no bytes. The open itself never waits. `flags` are open(2)'s (O_RDONLY, O_RDWR
// | O_CREAT, ...); close-on-exec is always added, and the descriptor blocks as usual once it
// is known to be a plain file. Throws RuntimeFailure at `location`: the error table's code for
// a failed open, "Path/File access error" naming what the path is for anything but a file.
UniqueFd OpenPlainFile(const std::filesystem::path& path, int flags, int location,
                       mode_t mode = 0644);

// What a file type is called in a message: "a named pipe", "a folder", ...
const char* FileTypeName(mode_t mode);

}  // namespace door
