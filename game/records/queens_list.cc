/*
 * Keeps the list of reigns, changing entries in place and adding new ones at the end. Calls that
 * need the current reign scan from the start and take the first entry IsReigning accepts. Closing
 * that one lets the next scan reach a later "C".
 */
#include "game/records/queens_list.h"

#include "game/game_locations.h"
#include "game/text.h"

namespace game {

std::vector<QueenRecord> QueensList::LoadQueensList() const {
  return Open(location::kQueensLoad, door::LockMode::kShared).ReadAllRecords<QueenRecord>();
}

int64_t QueensList::CloseReign(const DaysOfReign& days_of_reign) const {
  // The named object keeps its lock from the search to the write; with two Open calls another node
  // could change entry n in between.
  const RecordFile file = Open(location::kQueensCloseReign, door::LockMode::kExclusive);
  QueenRecord entry;
  const int64_t n = file.FindFirst(IsReigning, &entry);
  if (n == 0) return 0;
  entry.Days.Set(DecimalText(days_of_reign(entry.CrownedOn.Text())));
  file.Write(n, &entry);
  return n;
}

void QueensList::AddQueen(const QueenRecord& entry) const {
  const RecordFile file = Open(location::kQueensAdd, door::LockMode::kExclusive);
  file.Write(file.Count() + 1, &entry);
}

int64_t QueensList::UpdateQueenEntry(std::string_view gold, std::string_view experience) const {
  const RecordFile file = Open(location::kQueensUpdate, door::LockMode::kExclusive);
  QueenRecord entry;
  const int64_t n = file.FindFirst(IsReigning, &entry);
  if (n == 0) return 0;
  // Leading blanks would use up places in the seven-character field and could push digits off its
  // end.
  entry.Gold.Set(TrimBlanks(gold));
  entry.Experience.Set(TrimBlanks(experience));
  file.Write(n, &entry);
  return n;
}

int64_t QueensList::FindReign(QueenRecord* entry) const {
  return Open(location::kQueensLoad, door::LockMode::kShared).FindFirst(IsReigning, entry);
}

void QueensList::WriteEntry(int64_t n, const QueenRecord& entry) const {
  Open(location::kQueensCloseReign, door::LockMode::kExclusive).Write(n, &entry);
}

int64_t QueensList::Length() const {
  return Open(location::kQueensLoad, door::LockMode::kShared).Length();
}

void QueensList::CutTo(int64_t length) const {
  Open(location::kQueensAdd, door::LockMode::kExclusive).CutTo(length);
}

}  // namespace game
