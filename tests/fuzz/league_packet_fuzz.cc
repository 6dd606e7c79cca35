// League packets as vrleague receives them from the mailer's inbound: any bytes. A packet the
// reader takes must come out of its writer in a form that reads back the same, and merging it
// (its links noted as the receive notes them) must leave a league state that reads back byte
// for byte; an answer linked from that state reads back as well. No text it takes holds a
// control byte.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "door/platform/fake_file_system.h"
#include "game/league/league_healing.h"
#include "game/league/league_run_support.h"
#include "game/league/league_state.h"
#include "game/league/league_text.h"
#include "game/league/packet.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const game::league::PacketReading reading = game::league::ReadPacket(input);
  if (!reading.packet) return 0;
  VR_FUZZ_CHECK(reading.signed_size <= input.size());
  for (const game::league::BoardSection& section : reading.packet->boards) {
    for (const game::league::Standing& player : section.players) {
      VR_FUZZ_CHECK(!game::league::HoldsControlBytes(player.name + player.level +
                                                     player.last_played));
    }
  }
  const std::string body = game::league::PacketBody(*reading.packet);
  const std::string signature(input.substr(reading.signed_size));
  const game::league::PacketReading again = game::league::ReadPacket(body + signature);
  VR_FUZZ_CHECK(again.packet.has_value());
  VR_FUZZ_CHECK(game::league::PacketBody(*again.packet) == body);

  game::league::LeagueState state;
  state.league = reading.packet->league;
  state.address = reading.packet->to;
  for (const game::league::BoardSection& section : reading.packet->boards) {
    game::league::MergeSection(state, section, reading.packet->made);
    // A second merge of the same section changes nothing.
    VR_FUZZ_CHECK(game::league::MergeSection(state, section, reading.packet->made) == 0);
  }
  door::FakeFileSystem files;
  game::league::LeagueBoard board;
  board.files = &files;
  board.config.log_file = "vrleague.log";
  std::ostringstream said;
  game::league::RunLog log(board, reading.packet->made, said);
  game::league::NoteReceived(state, *reading.packet,
                             game::league::SignatureDigest(reading.signature),
                             reading.packet->made, log);
  state.seen[reading.packet->from].Add(reading.packet->sequence);
  game::league::Packet answer{state.league, state.address, reading.packet->from,
                              state.next_sequence, reading.packet->made, {}, {}};
  game::league::PlanSend(state, board.config, reading.packet->made, log);
  answer.sequence = state.next_sequence;
  game::league::LinkPacket(state, answer, true, reading.packet->made);
  const game::league::PacketReading answered =
      game::league::ReadPacket(game::league::PacketBody(answer) + signature);
  VR_FUZZ_CHECK(answered.packet.has_value());
  const std::string bytes = game::league::StateBytes(state);
  std::string error;
  const std::optional<game::league::LeagueState> read = game::league::ReadState(bytes, &error);
  VR_FUZZ_CHECK(read.has_value());
  VR_FUZZ_CHECK(game::league::StateBytes(*read) == bytes);
  return 0;
}
