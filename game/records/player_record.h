#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/records/fixed_field.h"
#include "game/rules/stored_limits.h"

namespace game {

// One record of PLAYERS.DAT, byte for byte as it lies in the file (65 bytes, no header, no
// separators): name, gold, experience, level, Queen flag ("Y"/"N"), date last saved MM-DD-YYYY.
struct PlayerRecord {
  FixedText<30> Name;
  FixedText<7> Gold;
  FixedText<7> Experience;
  FixedText<kStoredLevelWidth> Level;
  FixedText<1> QueenFlag;
  FixedText<10> LastPlayed;
};
static_assert(sizeof(PlayerRecord) == 65, "a player record is 65 bytes in the file");

inline constexpr int64_t kPlayerRecordSize = 65;

// The field mapping every save uses: texts left-justified and cut at their widths, numbers as
// decimal text, the date with blanks removed at both ends.
PlayerRecord MakePlayerRecord(std::string_view name, int64_t gold, int64_t experience,
                              std::string_view level, std::string_view queen_flag,
                              std::string_view last_played);

}  // namespace game
