#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "door/file_lock.h"
#include "door/unique_fd.h"

namespace game {

// A file of fixed-length records opened for one operation: created empty when missing, closed
// when the object goes. Every failure throws door::RuntimeFailure at the operation's location.
// With a lock mode the file is locked (shared or exclusive) for the object's whole life, so
// that doors on other nodes never see a record half written.
class RecordFile {
 public:
  RecordFile(const std::filesystem::path& path, int64_t record_size, int location,
             std::optional<door::LockMode> lock = std::nullopt);
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Whole records in the file; a partial record at the end does not count.
  int64_t Count() const;
  // Record n (from 1), record_size bytes.
  std::string Read(int64_t n) const;
  // Every byte of the file (the whole records and any partial tail).
  std::string ReadAll() const;
  // Writes record n in one write at its offset. A write that stops short is undone by cutting
  // the file back to its old length when it grew the file, and always reported.
  void Write(int64_t n, const void* bytes) const;

 private:
  int64_t Length() const;
  void CheckNumber(int64_t n) const;

  door::UniqueFd descriptor_;
  std::optional<door::FileLock> lock_;  // released before the descriptor is closed
  int64_t record_size_;
  int location_;
  std::string name_;
};

}  // namespace game
