#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "game/league/league_run.h"
#include "game/league/league_state.h"

// What `vrleague status` finds wrong and tells the sysop, each with what to do about it: a
// mailer's busy file left behind, packets no flow file lists, packets and folders the mailer
// cannot read or delete, boards silent for long, packets refused.
namespace game::league {

// A busy file older than this was left by a mailer that died: no session lasts so long.
inline constexpr int64_t kStaleBusySeconds = 2 * 3600;
// A board not heard from, or a refusal, within this long needs the sysop's eye.
inline constexpr int64_t kRecentSeconds = 7 * 24 * 3600;

// Counts a refused packet against its sender (FtnAddress{} when it could not be read).
void NoteRefusal(LeagueState& state, const FtnAddress& from, int64_t now,
                 const std::string& reason);

// Prints, per board this one trades with, when it was last heard from and its refusals, then
// every problem found. Returns how many problems need the sysop.
int ReportProblems(const LeagueBoard& board, const LeagueState& state, int64_t now,
                   std::ostream& out);

// "3 days", "5 hours", "12 minutes": how long ago, roughly.
std::string AgeText(int64_t seconds);

}  // namespace game::league
