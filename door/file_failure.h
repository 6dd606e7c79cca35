#pragma once

#include <filesystem>
#include <string_view>

#include "door/platform/file_system.h"
#include "door/shared_files.h"  // ReplaceFileContents and the other checked operations

// Where the kit and the game turn a file operation's status into a run-time failure at their
// own location: the file system reports, the caller knows which step of its work failed.
namespace door {

// Throws RuntimeFailure with the status's code and detail at `location`.
[[noreturn]] void ThrowFileFailure(const FileStatus& status, int location);

// Throws when the status is a failure.
inline void CheckFile(const FileStatus& status, int location) {
  if (status.Failed()) ThrowFileFailure(status, location);
}

}  // namespace door
