// LEAGUE.DAT as vrleague and the game read it: any bytes. A state the reader takes is written
// back in a form that reads back byte for byte, and every text it holds is text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/league/league_state.h"
#include "game/league/league_text.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<game::league::LeagueState> state = game::league::ReadState(input, &error);
  if (!state) return 0;
  for (const auto& [address, board] : state->boards) {
    for (const auto& [key, stored] : board.players) {
      VR_FUZZ_CHECK(!game::league::HoldsControlBytes(stored.standing.name));
      VR_FUZZ_CHECK(!game::league::HoldsControlBytes(stored.standing.level));
      VR_FUZZ_CHECK(!game::league::HoldsControlBytes(stored.standing.last_played));
      VR_FUZZ_CHECK(key == game::league::PlayerKey(stored.standing.name));
    }
  }
  const std::string bytes = game::league::StateBytes(*state);
  const std::optional<game::league::LeagueState> again = game::league::ReadState(bytes, &error);
  VR_FUZZ_CHECK(again.has_value());
  VR_FUZZ_CHECK(game::league::StateBytes(*again) == bytes);
  return 0;
}
