// Packets read and checked on several threads come out as one thread reads and checks them:
// each result at its packet's place, whatever thread took it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/platform/fake_file_system.h"
#include "door/platform/fake_random_source.h"
#include "game/league/packet.h"
#include "game/league/packet_checks.h"
#include "game/league/signing_key.h"

namespace game::league {
namespace {

TEST(PacketChecks, EachPacketsResultIsAtItsPlaceAsOneThreadWouldHaveFoundIt) {
  door::FakeFileSystem files;
  door::FakeRandomSource random;
  std::string error;
  const std::optional<SigningKey> good = SigningKey::Create(files, random, "good.key", &error);
  // Packets signed with this key read well and are not refused, but the signer answers with the
  // other key, so their signature does not verify.
  const std::optional<SigningKey> forger = SigningKey::Create(files, random, "forger.key", &error);
  ASSERT_TRUE(good && forger) << error;
  // Enough packets for every thread to take several, in a pattern of the four outcomes.
  std::vector<std::string> bytes;
  for (uint64_t n = 1; n <= 64; ++n) {
    Packet packet{"SUNRISE", {21, 1, static_cast<uint16_t>(n), 0}, {21, 1, 1, 0}, n, 0, {}};
    // The player's sequence n lies between the section's base 1 and its sequence n, as the reader
    // demands.
    packet.boards.push_back({packet.from, n, 1, {{n, 10, 1, "Squire", "12-24-2026", "Ada"}}});
    // Over 64 packets each outcome comes sixteen times and neighbours always differ, so a result
    // stored one place off is noticed.
    switch (n % 4) {
      case 0: bytes.push_back(SignedPacket(packet, *good)); break;
      case 1: bytes.push_back(SignedPacket(packet, *forger)); break;
      case 2: bytes.push_back("VRLEAGUE 1\nleague SUNRISE\n"); break;
      case 3: packet.league = "OTHER"; bytes.push_back(SignedPacket(packet, *good)); break;
    }
  }
  // The views point into the strings of bytes, so they are taken only after the last push_back; a
  // growing vector would move the strings from under them.
  const std::vector<std::string_view> texts(bytes.begin(), bytes.end());
  // A text returned here becomes the packet's refusal; an empty one means the key was filled in.
  // The function only reads what it captures, so calls at the same time do not disturb each other.
  const PacketSigner signer = [&](const Packet& packet, PublicKey* key) {
    if (packet.league != "SUNRISE") return std::string("not this league");
    *key = good->Public();
    return std::string();
  };
  const std::vector<CheckedPacket> checked = CheckPackets(texts, signer);
  ASSERT_EQ(checked.size(), texts.size());
  for (size_t at = 0; at < texts.size(); ++at) {
    SCOPED_TRACE("packet " + std::to_string(at + 1));
    const PacketReading alone = ReadPacket(texts[at]);
    EXPECT_EQ(checked[at].reading.error, alone.error);
    ASSERT_EQ(checked[at].reading.packet.has_value(), alone.packet.has_value());
    // An unreadable packet has no fields to compare; its error and missing packet were checked
    // above.
    if (!alone.packet) continue;
    EXPECT_EQ(checked[at].reading.packet->from, alone.packet->from);
    EXPECT_EQ(checked[at].reading.packet->boards[0].players, alone.packet->boards[0].players);
    // Places start at 0 and packet numbers at 1: place 2 holds packet 3, the one of another
    // league.
    EXPECT_EQ(checked[at].refusal, (at + 1) % 4 == 3 ? "not this league" : "");
    EXPECT_EQ(checked[at].signed_by_sender, (at + 1) % 4 == 0);
  }
  EXPECT_TRUE(CheckPackets({}, signer).empty());
}

}  // namespace
}  // namespace game::league
