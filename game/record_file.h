#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "door/file_lock.h"
#include "door/record_bytes.h"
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

  // The same operations over a record type laid out as the file's bytes (door/record_bytes.h),
  // record_size bytes long.
  template <typename Record>
  Record ReadRecord(int64_t n) const {
    return door::RecordFromBytes<Record>(Read(n));
  }
  // Every whole record in file order, read in one pass.
  template <typename Record>
  std::vector<Record> ReadAllRecords() const {
    return door::WholeRecordsOf<Record>(ReadAll());
  }
  // The number of the first record that `matches`, the record itself in *found (when given);
  // 0 when none does.
  template <typename Record, typename Match>
  int64_t FindFirst(Match matches, Record* found) const {
    const int64_t count = Count();
    for (int64_t n = 1; n <= count; ++n) {
      Record record = ReadRecord<Record>(n);
      if (matches(record)) {
        if (found) *found = record;
        return n;
      }
    }
    return 0;
  }

 private:
  int64_t Length() const;
  void CheckNumber(int64_t n) const;

  door::UniqueFd descriptor_;
  std::optional<door::FileLock> lock_;  // released before the descriptor is closed
  int64_t record_size_;
  int location_;
  std::string name_;
};

// The lock one operation on a record file takes of its own: readers share the file, writers
// have it alone; none when the caller already holds an exclusive lock over the file (see
// RecordsLockScope).
inline std::optional<door::LockMode> OwnLock(bool locked_by_caller, door::LockMode mode) {
  if (locked_by_caller) return std::nullopt;
  return mode;
}

}  // namespace game
