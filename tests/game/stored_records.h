#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "door/record_bytes.h"
#include "game/records/player_record.h"
#include "game/records/queen_record.h"

// The bytes of records as the game's files hold them, built field by field from texts, so a
// test can store any text (a damaged field, a date in another form) where the game would store
// a number.
namespace game::testing {

inline std::string PlayerBytes(std::string_view name, std::string_view gold,
                               std::string_view experience, std::string_view level,
                               std::string_view flag, std::string_view last_played) {
  PlayerRecord record;
  record.Name.Set(name);
  record.Gold.Set(gold);
  record.Experience.Set(experience);
  record.Level.Set(level);
  record.QueenFlag.Set(flag);
  record.LastPlayed.Set(last_played);
  return door::BytesOf(record);
}

inline std::string QueenBytes(std::string_view name, std::string_view gold,
                              std::string_view experience, std::string_view days,
                              std::string_view crowned_on) {
  QueenRecord entry;
  entry.Name.Set(name);
  entry.Gold.Set(gold);
  entry.Experience.Set(experience);
  entry.Days.Set(days);
  entry.CrownedOn.Set(crowned_on);
  return QueenRecordBytes(entry);
}

// Record n (from 1) of a file of fixed records.
inline std::string RecordAt(const std::string& file, size_t size, size_t n) {
  return file.substr((n - 1) * size, size);
}

}  // namespace game::testing
