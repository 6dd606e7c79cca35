/*
 * Searches, counts, reads and writes fixed-length player records, with record numbers starting at
 * 1. Each method opens its own RecordFile and holds its lock only until the call returns, shared
 * for reading and exclusive for writing. A count or record number kept from one call may therefore
 * be out of date by the next.
 */
#include "game/players_file.h"

#include <cstring>

#include "game/error_locations.h"
#include "game/record_file.h"
#include "game/text.h"

namespace game {

namespace {

// Needs at least 65 bytes: Read throws on a short record, and ReadAllPlayers passes only full
// slices.
PlayerRecord RecordFromBytes(const std::string& bytes) {
  PlayerRecord record;
  std::memcpy(&record, bytes.data(), sizeof record);
  return record;
}

}  // namespace

int64_t PlayersFile::CountPlayers() const {
  return RecordFile(path_, kPlayerRecordSize, location::kPlayersCount, Lock(door::LockMode::kShared)).Count();
}

PlayerRecord PlayersFile::ReadPlayerRecord(int64_t n) const {
  return RecordFromBytes(RecordFile(path_, kPlayerRecordSize, location::kPlayersRead, Lock(door::LockMode::kShared)).Read(n));
}

std::vector<PlayerRecord> PlayersFile::ReadAllPlayers() const {
  const std::string bytes =
      RecordFile(path_, kPlayerRecordSize, location::kPlayersReadAll, Lock(door::LockMode::kShared))
          .ReadAll();
  std::vector<PlayerRecord> records;
  records.reserve(bytes.size() / kPlayerRecordSize);
  // The bound leaves out a partial record at the end: 140 bytes give records at 0 and 65, and the
  // last 10 bytes are skipped.
  for (size_t at = 0; at + kPlayerRecordSize <= bytes.size(); at += kPlayerRecordSize) {
    records.push_back(RecordFromBytes(bytes.substr(at, kPlayerRecordSize)));
  }
  return records;
}

void PlayersFile::WritePlayerRecord(int64_t n, const PlayerRecord& record) const {
  RecordFile(path_, kPlayerRecordSize, location::kPlayersWrite, Lock(door::LockMode::kExclusive)).Write(n, &record);
}

int64_t PlayersFile::FindPlayerByName(std::string_view name, PlayerRecord* found) const {
  // A record keeps 30 characters of a name; a longer name is looked for as it was stored.
  const std::string wanted = UpperCase(TrimBlanks(name.substr(0, 30)));
  RecordFile file(path_, kPlayerRecordSize, location::kPlayersFind, Lock(door::LockMode::kShared));
  const int64_t count = file.Count();
  // One RecordFile serves the whole scan, so its shared lock covers the count and every read. The
  // first match wins, and 0 can mean "none" because numbering starts at 1.
  for (int64_t n = 1; n <= count; ++n) {
    PlayerRecord record = RecordFromBytes(file.Read(n));
    if (UpperCase(TrimBlanks(record.Name.Text())) == wanted) {
      if (found) *found = record;
      return n;
    }
  }
  return 0;
}

int64_t PlayersFile::FindQueenRecord(PlayerRecord* found) const {
  RecordFile file(path_, kPlayerRecordSize, location::kPlayersFindQueen,
                  Lock(door::LockMode::kShared));
  const int64_t count = file.Count();
  for (int64_t n = 1; n <= count; ++n) {
    PlayerRecord record = RecordFromBytes(file.Read(n));
    if (SameText(record.QueenFlag.Text(), "Y")) {
      // The caller's record is left untouched when nobody holds the flag.
      if (found) *found = record;
      return n;
    }
  }
  return 0;
}

}  // namespace game
