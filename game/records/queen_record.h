#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/records/fixed_field.h"

namespace game {

// One entry of QUENSLST.DAT, byte for byte as it lies in the file (57 bytes, no header, no
// separators): the Queen's name, her gold and experience (at her coronation, then as last
// saved during her reign), "C" while she reigns or else the days she reigned, and the date of
// her coronation MM-DD-YYYY.
struct QueenRecord {
  FixedText<30> Name;
  FixedText<7> Gold;
  FixedText<7> Experience;
  FixedText<3> Days;
  FixedText<10> CrownedOn;
};
static_assert(sizeof(QueenRecord) == 57, "a queens-list entry is 57 bytes in the file");

inline constexpr int64_t kQueenRecordSize = 57;

// The one reader and the one writer of an entry's bytes.
QueenRecord QueenRecordFromBytes(std::string_view bytes);  // exactly kQueenRecordSize bytes
std::string QueenRecordBytes(const QueenRecord& record);

// Whether the entry is a reign still going on: its Days, upper-cased and trimmed, is "C".
bool IsReigning(const QueenRecord& record);

}  // namespace game
