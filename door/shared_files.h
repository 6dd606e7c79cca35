#pragma once

// The file operations a door needs for data that several nodes share, over the face's file
// interface (Face::Files()): a checked whole read, an atomic replace, and locks. A failure is a
// run-time failure at the door's own location number, which ends the run through the failure
// handler, as the kit's own file failures do.
//
// The usual pattern for a file every node changes (a wall of one-liners, a high-score list):
//   door::FileLock lock(door.Files(), "WALL.LCK", door::LockMode::kExclusive, 301);
//   std::string lines = door::ReadWholeFileIfPresent(door.Files(), "WALL.TXT", 1 << 20, 302)
//                           .value_or("");
//   ... change the lines ...
//   door::ReplaceFileContents(door.Files(), "WALL.TXT", lines, 303);
// Readers take the same lock shared, so they never see a change half made; the replace alone
// already keeps readers that take no lock from a half-written file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "door/file_lock.h"
#include "door/lock_mode.h"

namespace door {

class FileSystem;
class OpenFile;

// Every byte of a plain file. A missing file is "File not found"; a named pipe, a device or a
// folder at the path is refused without waiting; more than `limit` bytes is "Overflow".
std::string ReadWholeFileChecked(FileSystem& files, const std::filesystem::path& path,
                                 size_t limit, int location);
// The same, but a file that is not there is nullopt rather than a failure.
std::optional<std::string> ReadWholeFileIfPresent(FileSystem& files,
                                                  const std::filesystem::path& path, size_t limit,
                                                  int location);

// Puts a whole file in place so that no reader ever sees it half written: the bytes go to a
// temporary file beside it, reach the disk and are renamed over it; on a failure the old file
// stays as it was.
void ReplaceFileContents(FileSystem& files, const std::filesystem::path& path,
                         std::string_view bytes, int location);

// A lock on one byte of a file (which need not hold it), kept for the object's life: a mark
// that says "node 3 is in a call" or "this player is in play" to every other node, and that the
// system drops however the door ends, a crash included. The lock file is made when missing.
class ByteLock {
 public:
  // With `wait`, blocks until the byte is had; without, Held() says whether it was.
  ByteLock(FileSystem& files, const std::filesystem::path& path, int64_t offset, LockMode mode,
           bool wait, int location);
  ~ByteLock();
  ByteLock(ByteLock&& other) noexcept;
  ByteLock& operator=(ByteLock&&) = delete;
  ByteLock(const ByteLock&) = delete;
  ByteLock& operator=(const ByteLock&) = delete;

  bool Held() const { return held_; }

 private:
  std::unique_ptr<OpenFile> file_;
  int64_t offset_ = 0;
  bool held_ = false;
};

}  // namespace door
