#include "game/league/league_healing.h"

#include <algorithm>

#include "game/league/league_run_support.h"
#include "game/text.h"

namespace game::league {
namespace {

// A peer is silent when nothing of it has been merged for a period and a seventh (a day, for
// the weekly default): the hub's full standing comes once a period, so a member that has not
// heard from its hub in that time has lost something.
bool Silent(const PeerLink& peer, int64_t now, int64_t period) {
  return peer.heard_at == 0 || now - peer.heard_at > period + period / 7;
}

bool IsPeer(const LeagueConfig& config, const FtnAddress& board) {
  return config.IsHub() ? config.FindMember(board) != nullptr : board == config.hub;
}

}  // namespace

std::vector<FtnAddress> PeersOf(const LeagueConfig& config) {
  if (!config.IsHub()) return {config.hub};
  std::vector<FtnAddress> peers;
  for (const LeagueMember& member : config.members) peers.push_back(member.address);
  return peers;
}

bool PlanSend(LeagueState& state, const LeagueConfig& config, int64_t now, RunLog& log) {
  LinkState& links = state.links;
  bool renewed = false;
  if (links.renew) {
    // Above every send a peer has heard, and above every number the lost state could have
    // used (a new state numbers from the time).
    state.next_sequence = std::max({state.next_sequence, links.renew_above + 1,
                                    static_cast<uint64_t>(std::max<int64_t>(now, 1))});
    links.series = state.next_sequence;
    links.renew = false;
    links.renew_above = 0;
    for (auto& [address, peer] : links.peers) peer.previous_sent = 0;
    log.Say("a new send series begins at sequence " + std::to_string(links.series) +
            ": this board's whole list goes again");
    renewed = true;
  }
  if (links.series == 0) links.series = state.next_sequence;  // a state from before series
  // A dropped board the sysop has taken back into the league is no longer dropped.
  if (config.IsHub()) {
    std::erase_if(links.dropped, [&](const auto& entry) { return config.FindMember(entry.first); });
  }
  for (const FtnAddress& address : PeersOf(config)) {
    PeerLink& peer = links.peers[address];
    if (config.IsHub() && (peer.full_sent_at == 0 || now - peer.full_sent_at >= config.full_every)) {
      peer.owe_full = true;  // the scheduled full standing
    }
    if (Silent(peer, now, config.full_every) &&
        (peer.asked_at == 0 || now - peer.asked_at >= config.full_every)) {
      if (peer.heard_at != 0) {
        log.Say(FormatFtnAddress(address) + " has been silent since " + UtcText(peer.heard_at) +
                ": asking it for its full list");
      }
      peer.ask = true;
    }
  }
  return renewed;
}

bool PacketDue(const LeagueState& state, const FtnAddress& peer) {
  auto it = state.links.peers.find(peer);
  return it != state.links.peers.end() && (it->second.ask || it->second.owe_full || it->second.reply);
}

bool FullListDue(const LeagueState& state, const FtnAddress& peer) {
  auto it = state.links.peers.find(peer);
  return it != state.links.peers.end() && it->second.owe_full;
}

void LinkPacket(LeagueState& state, Packet& packet, bool full, int64_t now) {
  PeerLink& peer = state.links.peers[packet.to];
  PacketLinks& links = packet.links;
  links.series = state.links.series;
  links.previous = peer.previous_sent;
  auto seen = state.seen.find(packet.to);
  links.heard = seen == state.seen.end() ? 0 : seen->second.Max();
  links.season = state.links.season;
  links.want_full = peer.ask;
  links.full = full;
  links.conflict = peer.conflict;
  peer.conflict = 0;
  links.drops.clear();
  for (const auto& [board, sequence] : state.links.dropped) links.drops.push_back({board, sequence});
  peer.previous_sent = packet.sequence;
  if (peer.ask) peer.asked_at = now;
  if (full) peer.full_sent_at = now;
  peer.ask = peer.reply = false;
  if (full) peer.owe_full = false;
}

void NoteReceived(LeagueState& state, const Packet& packet, uint64_t digest, int64_t now,
                  RunLog& log) {
  PeerLink& peer = state.links.peers[packet.from];
  peer.heard_at = now;
  auto merged = state.seen.find(packet.from);
  if (merged == state.seen.end() || packet.sequence > merged->second.Max()) peer.digest = digest;
  const PacketLinks& links = packet.links;
  if (links.series == 0) return;  // a board that does not link its sends
  const std::string from = FormatFtnAddress(packet.from);
  if (links.series > peer.series) {
    if (peer.series != 0) {
      // Its state was lost or put back from a backup: it lacks what it was sent before.
      log.Say(from + " begins a new send series at " + std::to_string(links.series) +
              ": sending it a full list");
      peer.owe_full = true;
    }
    peer.series = links.series;
  } else if (links.series == peer.series && links.previous != 0) {
    auto seen = state.seen.find(packet.from);
    if (seen == state.seen.end() || !seen->second.Contains(links.previous)) {
      log.Say("sequence " + std::to_string(links.previous) + " from " + from +
              " has not come: asking it for its full list");
      peer.ask = true;
    }
  }
  if (links.want_full) peer.owe_full = true;
  if (links.full) peer.ask = false;
  // This board's state is older than the peer has seen: it heard a send beyond this board's
  // next, or one this board sent again unlike the first. (A send at the very top of the range
  // would leave no number to go on with.)
  const uint64_t beyond = std::max(links.heard, links.conflict);
  if ((links.heard < state.next_sequence && links.conflict == 0) || beyond >= kMostSequence) return;
  if (!state.links.renew) {
    log.Say(from + " has heard sequence " + std::to_string(beyond) +
            " of this board unlike this board's own record: this board's state is older (put "
            "back from a backup?); a new send series begins at the next send");
  }
  state.links.renew = true;
  state.links.renew_above = std::max(state.links.renew_above, beyond);
}

void NoteRefused(LeagueState& state, const LeagueConfig& config, const std::string& file_name,
                 const std::optional<Packet>& packet, bool signed_copy, uint64_t digest,
                 RunLog& log) {
  std::optional<FtnAddress> sender = packet ? std::optional(packet->from) : SenderOfPacketName(file_name);
  if (!sender || !IsPeer(config, *sender)) return;
  PeerLink& peer = state.links.peers[*sender];
  if (signed_copy) {
    // The mailer may deliver a packet twice; the same number signed over other bytes is a
    // board that numbers its sends again from an older state.
    auto merged = state.seen.find(*sender);
    if (merged != state.seen.end() && packet->sequence == merged->second.Max() &&
        digest != peer.digest) {
      peer.conflict = packet->sequence;
    }
    peer.reply = true;
    return;
  }
  if (!peer.ask) {
    log.Say("asking " + FormatFtnAddress(*sender) + " for its full list again");
  }
  peer.ask = true;
}

void WriteHealingStatus(const LeagueState& state, std::ostream& out) {
  const LinkState& links = state.links;
  out << "Season " << links.season << (links.season_reset ? " (this board's reset waits)" : "")
      << "; this board's send series began at " << links.series
      << (links.renew ? " (a new one begins at the next send)" : "") << "\n";
  for (const auto& [address, peer] : links.peers) {
    out << "Peer " << FormatFtnAddress(address) << ": series " << peer.series << ", last heard "
        << (peer.heard_at == 0 ? std::string("never") : UtcText(peer.heard_at));
    if (peer.full_sent_at != 0) out << ", full list sent " << UtcText(peer.full_sent_at);
    if (peer.ask) out << "; to be asked for its full list";
    if (peer.asked_at != 0) out << "; asked " << UtcText(peer.asked_at);
    if (peer.owe_full) out << "; its full list is owed at the next send";
    out << "\n";
  }
  for (const auto& [address, sequence] : links.dropped) {
    out << "Dropped from the league: " << FormatFtnAddress(address) << " (the hub's send "
        << sequence << ")\n";
  }
}

void AskResync(LeagueState& state, const LeagueConfig& config) {
  for (const FtnAddress& address : PeersOf(config)) {
    PeerLink& peer = state.links.peers[address];
    peer.ask = true;
    peer.owe_full = true;
  }
}

uint64_t SignatureDigest(const Signature& signature) {
  uint64_t digest = 0;
  for (size_t i = 0; i < 8; ++i) digest = digest << 8 | signature[i];
  return digest >> 1;  // 63 bits: a count of LEAGUE.DAT's words
}

std::optional<FtnAddress> SenderOfPacketName(const std::string& name) {
  // LEAGUE_21-1-100_21-1-1_7.vrl: the second field, its dashes read as ':', '/' and '.'.
  const size_t first = name.find('_');
  if (first == std::string::npos) return std::nullopt;
  const size_t second = name.find('_', first + 1);
  if (second == std::string::npos) return std::nullopt;
  std::string text = name.substr(first + 1, second - first - 1);
  const char separators[] = {':', '/', '.'};
  size_t dash = 0;
  for (char separator : separators) {
    dash = text.find('-', dash);
    if (dash == std::string::npos) break;
    text[dash] = separator;
  }
  return ParseFtnAddress(text);
}

}  // namespace game::league
