#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/league/league_config.h"
#include "game/league/league_state.h"

// How a league makes good what the mail loses. Each board keeps, per peer (a member's hub, or
// at the hub each member), the sequence numbers it has merged and how the peer's sends link up
// (packet_links.h: every packet names the sender's previous one to this board and the latest
// of this board's sends it has heard). A board asks its peer for a full list when a packet is
// missing (a gap), when one was refused, or when the peer has been silent for longer than the
// schedule's period; it answers an ask with its full list (the hub: the full standing). The
// hub also sends each member its full standing once every period. A board whose state is gone,
// or older than what a peer has heard of it (a backup put back), begins a new send series
// above every number it used, its whole list again from a new base, signed by its own key; a
// peer that sees a known board begin a new series sends it a full list in turn. Nothing is
// merged twice and no newer standing is undone: every player carries the send that last
// changed her, and the merge takes only what is newer.
namespace game::league {

class RunLog;

// The boards this board exchanges packets with.
std::vector<FtnAddress> PeersOf(const LeagueConfig& config);

// Before a send: begins the new series when one is due (true then: this board's own list goes
// again whole from a new base), and marks the hub's scheduled full standings and the asks of
// peers silent for too long.
bool PlanSend(LeagueState& state, const LeagueConfig& config, int64_t now, RunLog& log);

// Whether `peer` gets a packet at this send although nothing changed for it, and whether that
// packet is a full list (the hub: the full standing).
bool PacketDue(const LeagueState& state, const FtnAddress& peer);
bool FullListDue(const LeagueState& state, const FtnAddress& peer);

// Fills in the links of a packet about to go to its `to`, and records that it went.
void LinkPacket(LeagueState& state, Packet& packet, bool full, int64_t now);

// A packet that passed every check, before its standings are merged: its links noted (a gap,
// an ask, a new series, this board's own state found older than the peer has heard).
// `digest` is the first 8 bytes of its signature (SignatureDigest).
void NoteReceived(LeagueState& state, const Packet& packet, uint64_t digest, int64_t now,
                  RunLog& log);

// A refused packet. From a peer (as its lines or, when they cannot be read, its file name
// say) this board asks a full list; a second copy of a packet, signed by the peer, is answered
// with a packet saying what this board has heard (and, when the copy is unlike the packet
// merged under its number, that it conflicts), so a board put back from a backup learns it.
void NoteRefused(LeagueState& state, const LeagueConfig& config, const std::string& file_name,
                 const std::optional<Packet>& packet, bool signed_copy, uint64_t digest,
                 RunLog& log);

// The first 63 bits of a packet's signature, by which two sends under one number are told
// apart.
uint64_t SignatureDigest(const Signature& signature);

// The healing's lines of `vrleague status`: the season, this board's series, and per peer its
// series, when it was last heard and what is asked of it or owed to it.
void WriteHealingStatus(const LeagueState& state, std::ostream& out);

// `vrleague resync`: every peer is sent this board's full list and asked for its own.
void AskResync(LeagueState& state, const LeagueConfig& config);

// The sender a packet's file name gives, LEAGUE_from_to_sequence.vrl.
std::optional<FtnAddress> SenderOfPacketName(const std::string& name);

}  // namespace game::league
