#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/league/ftn_address.h"
#include "game/league/packet_links.h"
#include "game/league/signing_key.h"

// A league packet: the file one board attaches to another through the mailer. Text lines
// ending in LF, signed whole:
//
//   VRLEAGUE 1                      or 2, with the lines of packet_links.h after "made"
//   league NAME
//   from ZONE:NET/NODE[.POINT]
//   to ZONE:NET/NODE[.POINT]
//   sequence N                      the sender's send number, from 1, never reused
//   made SECONDS                    when it was made (Unix time)
//   board ADDRESS SEQUENCE BASE COUNT
//   p SEQUENCE GOLD EXPERIENCE LEVEL LASTPLAYED NAME     COUNT of these
//   ... more board sections ...
//   end
//   signature HEX                   Ed25519 over every byte before this line
//
// A board section is one board's players as that board reported them: SEQUENCE is the
// board's latest send it carries, BASE the send from which the board's list is complete (its
// players file was emptied then; older entries are gone), and each player line carries the
// send that last changed her. Texts are words of line_tokens.h.
namespace game::league {

inline constexpr size_t kMostNameBytes = 30;
inline constexpr size_t kMostLevelBytes = 10;
inline constexpr size_t kMostDateBytes = 10;
inline constexpr int64_t kMostPacketPoints = 999'999'999;
inline constexpr uint64_t kMostSequence = 999'999'999'999'999;
// A packet larger than this is refused unread (a hub's whole league of a hundred boards of
// ten thousand players is about 60 MB).
inline constexpr uint64_t kMostPacketBytes = 256ull << 20;

// One player as her own board reported her.
struct Standing {
  uint64_t sequence = 0;  // the board's send that last changed her
  int64_t gold = 0;
  int64_t experience = 0;
  std::string level;
  std::string last_played;
  std::string name;  // blanks at both ends removed; never empty

  bool operator==(const Standing&) const = default;
};

struct BoardSection {
  FtnAddress board;
  uint64_t sequence = 0;
  uint64_t base = 0;
  std::vector<Standing> players;
};

struct Packet {
  std::string league;
  FtnAddress from;
  FtnAddress to;
  uint64_t sequence = 0;
  int64_t made = 0;
  std::vector<BoardSection> boards;
  PacketLinks links;  // written as VRLEAGUE 2 when links.series is set
};

// A league's name: 1 to 16 letters, digits and hyphens.
bool IsLeagueName(std::string_view name);

// The packet's lines up to and including "end", and the whole signed file.
std::string PacketBody(const Packet& packet);
std::string SignedPacket(const Packet& packet, const SigningKey& key);

// A packet file read back. `packet` is empty when the bytes are not a well-formed packet,
// and `error` then says where and why. The signature is not checked here (the reader does
// not know whose key to check it with): VerifyPacket does that.
struct PacketReading {
  std::optional<Packet> packet;
  std::string error;
  size_t signed_size = 0;  // bytes covered by the signature
  Signature signature{};
};
PacketReading ReadPacket(std::string_view bytes);

bool VerifyPacket(std::string_view bytes, const PacketReading& reading, const PublicKey& key);

// The key a player is known by within her board: her name upper-cased, blanks at both ends
// removed, as the game compares names.
std::string PlayerKey(std::string_view name);

}  // namespace game::league
