#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/league/packet.h"
#include "game/league/signing_key.h"

// Packets read and their signatures checked on several threads at once: a hub's inbound of a
// hundred packets is 60 MB of lines to read and of SHA-512 to take, each packet's work apart
// from every other's. The results are the packets' own, in their order, whatever the threads.
namespace game::league {

// Why a well-formed packet is refused before its signature is checked (not this league's, not
// to this board, from a board it takes nothing from), or empty with `key` set to the key that
// must have signed it. Called on several threads at once: it only reads.
using PacketSigner = std::function<std::string(const Packet& packet, PublicKey* key)>;

struct CheckedPacket {
  PacketReading reading;
  std::string refusal;  // what the signer said instead of a key
  bool signed_by_sender = false;  // the key the signer gave signed it
};

std::vector<CheckedPacket> CheckPackets(const std::vector<std::string_view>& packets,
                                        const PacketSigner& signer);

}  // namespace game::league
