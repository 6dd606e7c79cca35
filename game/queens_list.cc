/*
 * Keeps the list of reigns, in which an entry whose Days field is "C" is still open. Closing or
 * updating a reign finds the first open entry, changes it in memory and writes it back under the
 * same number. Each changing method holds one exclusive lock from its search or count to its
 * write, so no other door using these locks can change the list in between.
 */
#include "game/queens_list.h"

#include "game/error_locations.h"
#include "game/record_file.h"
#include "game/text.h"

namespace game {
namespace {

// The number of the first entry marked "C" and the entry itself; 0 when there is none.
int64_t FindOpenReign(const RecordFile& file, QueenRecord* found) {
  // Works on the caller's open file, so the search runs under the lock that also covers the later
  // write.
  const int64_t count = file.Count();
  for (int64_t n = 1; n <= count; ++n) {
    QueenRecord entry = QueenRecordFromBytes(file.Read(n));
    if (IsReigning(entry)) {
      *found = entry;
      return n;
    }
  }
  return 0;
}

}  // namespace

std::vector<QueenRecord> QueensList::LoadQueensList() const {
  RecordFile file(path_, kQueenRecordSize, location::kQueensLoad, Lock(door::LockMode::kShared));
  const std::string bytes = file.ReadAll();
  std::vector<QueenRecord> entries;
  // Integer division drops a partial entry at the end.
  const size_t count = bytes.size() / kQueenRecordSize;
  entries.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    entries.push_back(QueenRecordFromBytes(
        std::string_view(bytes).substr(i * kQueenRecordSize, kQueenRecordSize)));
  }
  return entries;
}

int64_t QueensList::CloseReign(const DaysOfReign& days_of_reign) const {
  RecordFile file(path_, kQueenRecordSize, location::kQueensCloseReign,
                  Lock(door::LockMode::kExclusive));
  QueenRecord entry;
  const int64_t n = FindOpenReign(file, &entry);
  if (n == 0) return 0;
  // The number of days replaces the "C", which is what closes the reign: later searches pass this
  // entry by.
  entry.Days.Set(DecimalText(days_of_reign(entry.CrownedOn.Text())));
  file.Write(n, &entry);
  return n;
}

void QueensList::AddQueen(const QueenRecord& entry) const {
  RecordFile file(path_, kQueenRecordSize, location::kQueensAdd, Lock(door::LockMode::kExclusive));
  // Count ignores a partial tail, so the new entry is written over it and stays aligned. An
  // earlier entry still marked "C" would be found before this one, so CloseReign has to come
  // first.
  file.Write(file.Count() + 1, &entry);
}

int64_t QueensList::UpdateQueenEntry(std::string_view gold, std::string_view experience) const {
  RecordFile file(path_, kQueenRecordSize, location::kQueensUpdate,
                  Lock(door::LockMode::kExclusive));
  QueenRecord entry;
  const int64_t n = FindOpenReign(file, &entry);
  // With no open reign nothing is written, and the caller gets 0.
  if (n == 0) return 0;
  entry.Gold.Set(TrimBlanks(gold));
  entry.Experience.Set(TrimBlanks(experience));
  file.Write(n, &entry);
  return n;
}

}  // namespace game
