/*
 * Builds a player record from plain values, relying on each field to pad or cut its text.
 */
#include "game/records/player_record.h"

#include "game/text.h"

namespace game {

PlayerRecord MakePlayerRecord(std::string_view name, int64_t gold, int64_t experience,
                              std::string_view level, std::string_view queen_flag,
                              std::string_view last_played) {
  PlayerRecord record;
  record.Name.Set(name);
  record.Gold.Set(DecimalText(gold));
  record.Experience.Set(DecimalText(experience));
  // The field keeps ten characters, so "Swordswomen" is stored as "Swordswome".
  record.Level.Set(level);
  record.QueenFlag.Set(queen_flag);
  record.LastPlayed.Set(TrimBlanks(last_played));
  return record;
}

}  // namespace game
