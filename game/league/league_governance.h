#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "game/league/league_run.h"

// The hub governs the league: it drops a member, and starts a new season, on every board. Each
// of its acts goes to the members in the hub's signed packets (packet_links.h: "drop" and
// "season" lines), in every packet after it, so a lost packet loses none of them; a member
// obeys its hub only, since it takes packets from its hub only.
namespace game::league {

class RunLog;

// `vrleague drop ADDRESS` on the hub: the board, whose member line the sysop has taken out of
// the league file, is dropped with its players here and then on every member.
int RunDrop(const LeagueBoard& board, const std::string& address, int64_t now, std::ostream& out);

// `vrleague new-season` on the hub: the league's standing so far is kept as the final
// bulletins of its season (SEASONn.ANS, SEASONn.ASC beside LEAGUE.ANS), every board's game is
// reset as vrreset does it (the players file removed, the queens list kept) and the standings
// begin again, here and then on every member.
int RunNewSeason(const LeagueBoard& board, int64_t now, std::ostream& out);

// `vrleague pubkey`: this board's public key as the other end's league file takes it (a
// member's as the hub's "member" line, the hub's as the members' "hub" line).
int RunPublicKey(const LeagueBoard& board, std::ostream& out);

// `vrleague resync`: this board's whole list to every peer, and every peer asked for its own.
int RunResync(const LeagueBoard& board, int64_t now, std::ostream& out);

// A good packet's word from the hub, before its standings are merged: the drops and a new
// season obeyed (a member), and whether its standings belong to this board's season. False:
// its standings are left out (a packet of another season).
bool ObeyHub(const LeagueBoard& board, LeagueState& state, const Packet& packet, int64_t now,
             RunLog& log);

// Whether a board's section in a packet from the hub is one a drop has made old.
bool DroppedBefore(const LeagueState& state, const FtnAddress& board, uint64_t hub_sequence);

// The reset a new season asks of this board's game, once no caller is in it: done, or left
// for the next run. Run outside the records lock (the reset takes the game's own locks).
void FinishSeasonReset(const LeagueBoard& board, int64_t now, std::ostream& out);

}  // namespace game::league
