#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/league/ftn_address.h"

// The part of LEAGUE.DAT that lets a board notice and make good what the mail lost: per peer
// (the hub, or at the hub each member) how its sends link up and what is owed or asked; this
// board's own send series; and the hub's word on the league (its season, the boards dropped).
namespace game::league {

struct PeerLink {
  uint64_t series = 0;         // the peer's send series as last heard (0: none heard yet)
  int64_t heard_at = 0;        // when a packet of it was last merged (Unix time)
  uint64_t previous_sent = 0;  // this board's last packet to it in this board's series
  int64_t asked_at = 0;        // when this board last asked it for a full list
  int64_t full_sent_at = 0;    // when this board last sent it a full list or standing
  uint64_t digest = 0;         // its latest send merged: its signature's first 63 bits
  uint64_t conflict = 0;       // its send refused as unlike the one merged under that number
  bool ask = false;            // ask it for its full list in the next packet
  bool owe_full = false;       // send it a full list (the hub: a full standing) next
  bool reply = false;          // send it a packet next time even when nothing changed

  bool operator==(const PeerLink&) const = default;
};

struct LinkState {
  uint64_t series = 0;       // this board's send series: its first send (0: before series)
  bool renew = false;        // begin a new series at the next send
  uint64_t renew_above = 0;  // ... above this send, which a peer has heard
  uint64_t season = 1;       // the league's season as this board plays it
  bool season_reset = false; // the season's reset of this board's game is still to be done
  std::map<FtnAddress, PeerLink> peers;
  std::map<FtnAddress, uint64_t> dropped;  // boards dropped, at the hub's send of the drop
};

// The lines of LEAGUE.DAT for the link state ("series", "season", "peer", "dropped"), and the
// reading of one: false when the line is none of them or malformed.
void AppendLinkLines(std::string& out, const LinkState& links);
bool ReadLinkLine(const std::vector<std::string_view>& words, LinkState& links);

}  // namespace game::league
