/*
 * Converts Queen records to and from their raw file bytes and tells an open reign by the "C" in
 * its Days field.
 */
#include "game/queen_record.h"

#include <algorithm>
#include <cstring>

#include "game/text.h"

namespace game {

QueenRecord QueenRecordFromBytes(std::string_view bytes) {
  QueenRecord record;
  // Longer input is cut at the record size; shorter input leaves the remaining bytes as the
  // constructor set them.
  std::memcpy(static_cast<void*>(&record), bytes.data(),
              std::min(bytes.size(), sizeof(QueenRecord)));
  return record;
}

std::string QueenRecordBytes(const QueenRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof(QueenRecord));
}

bool IsReigning(const QueenRecord& record) { return SameText(record.Days.Text(), "C"); }

}  // namespace game
