#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/file_lock.h"
#include "door/record_bytes.h"

namespace door {
class FileSystem;
class OpenFile;
}  // namespace door

namespace game {

// A file of fixed-length records opened for one operation: created empty when missing, closed
// when the object goes. Every failure throws door::RuntimeFailure at the operation's location.
// With a lock mode the file is locked (shared or exclusive) for the object's whole life, so
// that doors on other nodes never see a record half written.
class RecordFile {
 public:
  RecordFile(door::FileSystem& files, const std::filesystem::path& path, int64_t record_size,
             int location, std::optional<door::LockMode> lock = std::nullopt);
  ~RecordFile();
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
  // The file's length in bytes, partial record included.
  int64_t Length() const;
  // Cuts the file back to `length` bytes: undoes an append when a later step fails.
  void CutTo(int64_t length) const;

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
  // 0 when none does. The records are read a block at a time (ScanRecords).
  template <typename Record, typename Match>
  int64_t FindFirst(Match matches, Record* found) const {
    return ScanRecords([&](std::string_view bytes) {
      const Record record = door::RecordFromBytes<Record>(bytes);
      if (!matches(record)) return false;
      if (found) *found = record;
      return true;
    });
  }

  // A scan reads this many bytes' worth of whole records at once (fewer at the end of the
  // file), so a look-up costs a read per block rather than one per record, and holds no more
  // than one block however large the file grows.
  static constexpr int64_t kScanBlockBytes = 64 * 1024;

 private:
  // Hands records 1 ... Count() in file order, record_size bytes each, to `stop_at` until it
  // returns true; returns that record's number, 0 when it never did. A file that ends before
  // the records counted at the start is a failure, as reading such a record alone is.
  using RecordTest = std::function<bool(std::string_view bytes)>;
  int64_t ScanRecords(const RecordTest& stop_at) const;

  void CheckNumber(int64_t n) const;

  std::unique_ptr<door::OpenFile> file_;
  std::optional<door::FileLock> lock_;  // released before the file is closed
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
