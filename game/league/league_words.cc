/*
 * Joins a number to its noun, plural unless it is 1: "0 players", "2 bosses".
 */
#include "game/league/league_words.h"

namespace game::league {

std::string Count(uint64_t n, std::string_view noun) {
  std::string text = std::to_string(n) + " " + std::string(noun);
  if (n != 1) text += noun.ends_with("s") ? "es" : "s";
  return text;
}

}  // namespace game::league
