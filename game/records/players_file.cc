/*
 * Finds, reads and replaces player records, opening the file afresh for each call. The temporary
 * RecordFile does its one operation and gives up file and lock at the end of the statement. A
 * record number from a search can thus be relied on in a later call only while the caller holds
 * its own lock.
 */
#include "game/records/players_file.h"

#include "game/game_locations.h"
#include "game/text.h"

namespace game {

int64_t PlayersFile::CountPlayers() const {
  return Open(location::kPlayersCount, door::LockMode::kShared).Count();
}

PlayerRecord PlayersFile::ReadPlayerRecord(int64_t n) const {
  return Open(location::kPlayersRead, door::LockMode::kShared).ReadRecord<PlayerRecord>(n);
}

std::vector<PlayerRecord> PlayersFile::ReadAllPlayers() const {
  return Open(location::kPlayersReadAll, door::LockMode::kShared).ReadAllRecords<PlayerRecord>();
}

// With 140 bytes in the file, record 3 goes to offset 130 and covers the 10 bytes left after two
// whole records.
void PlayersFile::WritePlayerRecord(int64_t n, const PlayerRecord& record) const {
  Open(location::kPlayersWrite, door::LockMode::kExclusive).Write(n, &record);
}

int64_t PlayersFile::Length() const {
  return Open(location::kPlayersCount, door::LockMode::kShared).Length();
}

void PlayersFile::CutTo(int64_t length) const {
  Open(location::kPlayersWrite, door::LockMode::kExclusive).CutTo(length);
}

int64_t PlayersFile::FindPlayerByName(std::string_view name, PlayerRecord* found) const {
  // A record keeps 30 characters of a name; a longer name is looked for as it was stored.
  const std::string_view wanted = name.substr(0, 30);
  return Open(location::kPlayersFind, door::LockMode::kShared)
      .FindFirst(
          [&](const PlayerRecord& record) { return SameName(record.Name.View(), wanted); },
          found);
}

int64_t PlayersFile::FindQueenRecord(PlayerRecord* found) const {
  return Open(location::kPlayersFindQueen, door::LockMode::kShared)
      .FindFirst(
          [](const PlayerRecord& record) { return SameText(record.QueenFlag.View(), "Y"); },
          found);
}

}  // namespace game
