/*
 * Each packet is read, put to the signer for its key, then verified against that key; the first
 * step that fails ends that packet's work and leaves `signed_by_sender` false.
 */
#include "game/league/packet_checks.h"

#include "game/league/parallel_work.h"

namespace game::league {

std::vector<CheckedPacket> CheckPackets(const std::vector<std::string_view>& packets,
                                        const PacketSigner& signer) {
  // Sized before the threads start, so each call writes only its own slot.
  std::vector<CheckedPacket> checked(packets.size());
  ForEachInParallel(packets.size(), [&](size_t at) {
    CheckedPacket& packet = checked[at];
    packet.reading = ReadPacket(packets[at]);
    if (!packet.reading.packet) return;
    PublicKey key{};
    packet.refusal = signer(*packet.reading.packet, &key);
    if (packet.refusal.empty()) {
      packet.signed_by_sender = VerifyPacket(packets[at], packet.reading, key);
    }
  });
  return checked;
}

}  // namespace game::league
