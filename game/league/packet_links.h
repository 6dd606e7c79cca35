#pragma once

#include <cstdint>
#include <vector>

#include "game/league/ftn_address.h"

// What a packet of VRLEAGUE 2 says beyond the standings it carries: how the sender's sends
// link up, so the receiver notices one that never came; what it asks of the receiver; and the
// hub's word on the league (its season, the boards dropped). Written after "made":
//
//   series S          the first send of the sender's current send series
//   previous P        the sender's last packet to this board in this series (0: none)
//   heard H           the latest of this board's sends the sender has merged (0: none)
//   season N          the league's season as the sender plays it
//   want full         the sender asks for this board's full list (the hub's: its full standing)
//   full              this packet carries the sender's full list (the hub's full standing)
//   conflict N        this board's send N reached the sender unlike the send N it merged
//                     before: this board's state is older than what the sender has seen
//   drop ADDRESS D    the hub only: the board was dropped from the league at the hub's send D
//
// A packet of VRLEAGUE 1 has none of these lines (series 0 here).
namespace game::league {

struct LeagueDrop {
  FtnAddress board;
  uint64_t sequence = 0;  // the hub's send that first carried the drop

  bool operator==(const LeagueDrop&) const = default;
};

struct PacketLinks {
  uint64_t series = 0;  // 0: a VRLEAGUE 1 packet, without any of the rest
  uint64_t previous = 0;
  uint64_t heard = 0;
  uint64_t season = 0;
  bool want_full = false;
  bool full = false;
  uint64_t conflict = 0;
  std::vector<LeagueDrop> drops;

  bool operator==(const PacketLinks&) const = default;
};

}  // namespace game::league
