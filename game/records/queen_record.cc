/*
 * Converts queens-list entries to and from their raw bytes and tells from the Days text whether a
 * reign is open.
 */
#include "game/records/queen_record.h"

#include "door/record_bytes.h"
#include "game/text.h"

namespace game {

QueenRecord QueenRecordFromBytes(std::string_view bytes) {
  return door::RecordFromBytes<QueenRecord>(bytes);
}

std::string QueenRecordBytes(const QueenRecord& record) { return door::BytesOf(record); }

bool IsReigning(const QueenRecord& record) { return SameText(record.Days.Text(), "C"); }

}  // namespace game
