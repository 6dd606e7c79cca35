#pragma once

#include <cstdint>

// What the file interface (door/platform/file_system.h) says of a path without opening it,
// as plain values, so that a door program can keep them without reaching the platform.
namespace door {

// What a path is. kUnknown: it could not be looked at (a folder on the way not readable).
enum class PathKind {
  kMissing,
  kFile,
  kFolder,
  kPipe,
  kCharacterDevice,
  kBlockDevice,
  kSocket,
  kOther,
  kUnknown,
};

// What tells one version of a file from the next: which file it is, its size and the times
// of its last change. Two stamps are equal only when none of it moved.
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = -1;
  int64_t modified_seconds = 0;
  int64_t modified_nanoseconds = 0;
  int64_t changed_seconds = 0;
  int64_t changed_nanoseconds = 0;
  PathKind kind = PathKind::kUnknown;
  unsigned permissions = 0;  // the mode's permission bits (0644, ...)
  uint32_t owner = 0;        // the user and the group it belongs to
  uint32_t group = 0;

  bool operator==(const FileStamp& other) const = default;
};

}  // namespace door
