#pragma once

#include <ostream>

#include "game/league/league_run.h"

// vrleague setup-spool: the folders the league shares with a mailer that runs as another user
// (Debian's binkd runs as ftn, sandboxed to /var/spool/ftn): the packets folder made and given
// to the BBS's user and the mailer's group, setgid, so that every packet in it is the group's;
// the mailer's inbound and outbound opened to the group, so that vrleague can write flow files
// and take the packets it receives. Run once, as root, after the mailer is installed.
namespace game::league {

// 0 when all is set; 2 with the steps that failed and what to run instead.
int RunSetupSpool(const LeagueBoard& board, std::ostream& out);

}  // namespace game::league
