/*
 * Turns the file system's returned statuses into run-time failures carrying the caller's location
 * number, so code after a call here can rely on success. Two outcomes are handed back instead of
 * thrown: an absent file and a busy lock.
 */
#include "door/shared_files.h"

#include <utility>

#include "door/error_codes.h"
#include "door/file_failure.h"
#include "door/platform/file_system.h"
#include "door/run_end.h"

namespace door {

std::optional<std::string> ReadWholeFileIfPresent(FileSystem& files,
                                                  const std::filesystem::path& path, size_t limit,
                                                  int location) {
  WholeFile whole = files.ReadWholeFile(path, limit);
  // Both tests matter: a not-found code from a step after opening still fails in CheckFile.
  if (whole.status.code == kErrFileNotFound && whole.failed_opening) return std::nullopt;
  CheckFile(whole.status, location);
  // Throwing here keeps a truncated prefix from passing as the whole file.
  if (whole.cut_short) {
    throw RuntimeFailure(kErrOverflow, location,
                         path.string() + " holds more than " + std::to_string(limit) + " bytes");
  }
  return std::move(whole.bytes);
}

std::string ReadWholeFileChecked(FileSystem& files, const std::filesystem::path& path,
                                 size_t limit, int location) {
  std::optional<std::string> bytes = ReadWholeFileIfPresent(files, path, limit, location);
  if (!bytes) throw RuntimeFailure(kErrFileNotFound, location, path.string() + " was not found");
  return std::move(*bytes);
}

void ReplaceFileContents(FileSystem& files, const std::filesystem::path& path,
                         std::string_view bytes, int location) {
  CheckFile(files.Replace(path, bytes), location);
}

ByteLock::ByteLock(FileSystem& files, const std::filesystem::path& path, int64_t offset,
                   LockMode mode, bool wait, int location)
    : offset_(offset) {
  OpenOptions options;
  options.access = OpenFor::kReadingAndWriting;
  options.create = true;
  options.permissions = 0666;
  CheckFile(files.Open(path, options, &file_), location);
  const FileStatus status = file_->LockByte(offset, mode, wait);
  // The object is still built, with held_ false; a busy status while waiting goes on to CheckFile.
  if (status.Busy() && !wait) return;
  CheckFile(status, location);
  held_ = true;
}

// Clearing the source's held_ keeps its destructor from unlocking through the emptied file_.
ByteLock::ByteLock(ByteLock&& other) noexcept
    : file_(std::move(other.file_)), offset_(other.offset_), held_(std::exchange(other.held_, false)) {}

ByteLock::~ByteLock() {
  // Runs before file_ is destroyed, so the file is still open.
  if (held_) file_->UnlockByte(offset_);
}

}  // namespace door
