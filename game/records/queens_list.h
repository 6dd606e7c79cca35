#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "game/records/queen_record.h"

#include "game/records/record_file.h"

namespace game {

// QUENSLST.DAT: the history of every reign, 57-byte entries appended in order of coronation
// and never removed; a partial entry at the end is never read. The reign going on is the first
// entry marked "C" (after a sysop reset an older "C" may stay, and it is the one acted on).
// Each operation opens the file (creating it empty when missing), works and closes it;
// failures throw door::RuntimeFailure with the operation's own location.
class QueensList {
 public:
  // With locked_by_caller the caller holds an exclusive lock over the file already (see
  // RecordsLockScope), and the operations take none of their own.
  QueensList(door::FileSystem& files, std::filesystem::path path, bool locked_by_caller = false)
      : files_(&files), path_(std::move(path)), locked_by_caller_(locked_by_caller) {}

  // Every whole entry, oldest first.
  std::vector<QueenRecord> LoadQueensList() const;

  // Turns the first "C" into the days of that reign: days_of_reign gets the entry's
  // CrownedOn text and gives the count (already at least 1 where it must be); the text is cut
  // to the field's three characters. Returns the entry's number, 0 when no reign was open.
  using DaysOfReign = std::function<int64_t(std::string_view crowned_on)>;
  int64_t CloseReign(const DaysOfReign& days_of_reign) const;

  // Appends a new entry after the last whole one.
  void AddQueen(const QueenRecord& entry) const;

  // Sets the first "C" entry's gold and experience texts (blanks removed at both ends) and
  // writes it back. Returns the entry's number, 0 when no reign is open (nothing is written).
  int64_t UpdateQueenEntry(std::string_view gold, std::string_view experience) const;

  // The reign going on: the first entry marked "C", in *entry; 0 when none is.
  int64_t FindReign(QueenRecord* entry) const;
  // Entry n written whole (1 <= n <= count + 1).
  void WriteEntry(int64_t n, const QueenRecord& entry) const;
  // The file's length in bytes, and cutting it back to one (undoing an append).
  int64_t Length() const;
  void CutTo(int64_t length) const;

  const std::filesystem::path& Path() const { return path_; }

 private:
  // The file for one operation, locked for its duration as OwnLock says.
  RecordFile Open(int location, door::LockMode mode) const {
    return RecordFile(*files_, path_, kQueenRecordSize, location, OwnLock(locked_by_caller_, mode));
  }

  door::FileSystem* files_;
  std::filesystem::path path_;
  bool locked_by_caller_ = false;
};

}  // namespace game
