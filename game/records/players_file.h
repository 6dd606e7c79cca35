#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "game/records/player_record.h"

#include "game/records/record_file.h"

namespace game {

// PLAYERS.DAT: a plain sequence of 65-byte records, record n (from 1) at 65 x (n - 1); a
// partial record at the end is never read. Each operation opens the file (creating it empty
// when missing), works and closes it again. Failures throw door::RuntimeFailure with the
// operation's own location. Record numbers are 64-bit: the file stores none of them.
class PlayersFile {
 public:
  // With locked_by_caller the caller holds an exclusive lock over the file already (see
  // RecordsLockScope), and the operations take none of their own.
  PlayersFile(door::FileSystem& files, std::filesystem::path path, bool locked_by_caller = false)
      : files_(&files), path_(std::move(path)), locked_by_caller_(locked_by_caller) {}

  // The number of whole records.
  int64_t CountPlayers() const;
  // Record n, 1 <= n <= CountPlayers().
  PlayerRecord ReadPlayerRecord(int64_t n) const;
  // Every whole record in file order, read in one pass (the ranking reads them all).
  std::vector<PlayerRecord> ReadAllPlayers() const;
  // Writes the 65 bytes of record n in one write at its offset: n = count + 1 appends (and
  // covers a trailing partial record), a smaller n replaces one. A write that fails part-way
  // at the end of the file is cut back off, so the file never keeps a half record.
  void WritePlayerRecord(int64_t n, const PlayerRecord& record) const;
  // The first record whose name matches (upper-cased, blanks removed at both ends; the
  // searched name is cut to the 30 characters a record keeps); 0 when there is none.
  int64_t FindPlayerByName(std::string_view name, PlayerRecord* found) const;

  // The file's length in bytes, and cutting it back to one (undoing an append).
  int64_t Length() const;
  void CutTo(int64_t length) const;

  // The first record whose QueenFlag is "Y" (upper-cased, blanks removed); 0 when none.
  int64_t FindQueenRecord(PlayerRecord* found) const;

  const std::filesystem::path& Path() const { return path_; }

 private:
  // The file for one operation, locked for its duration as OwnLock says.
  RecordFile Open(int location, door::LockMode mode) const {
    return RecordFile(*files_, path_, kPlayerRecordSize, location, OwnLock(locked_by_caller_, mode));
  }

  door::FileSystem* files_;
  std::filesystem::path path_;
  bool locked_by_caller_ = false;
};

}  // namespace game
