#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "game/league/league_config.h"
#include "game/league/league_state.h"

namespace door {
class RandomSource;
}  // namespace door

// The operations of vrleague, each one run over a board's play folder. They print what they
// did on `out`, log it in the league's log file, and return the program's exit code: 0 done,
// 1 done with refusals (receive) or waiting on the mailer (send), 2 nothing could be done.
namespace game::league {

// Where a board's files are: its play folder, league file, players file, queens list (whose
// lock the league state shares) and LEAGUE.DAT.
struct LeagueBoard {
  door::FileSystem* files = nullptr;  // where the board's files are
  std::filesystem::path play_folder;
  LeagueConfig config;
  std::filesystem::path players;
  std::filesystem::path queens;
  std::filesystem::path state_file;
  std::filesystem::path spool;  // packets waiting to be sent (LEAGUE.CFG's packets folder)
  int process_id = 0;           // the run's, in the busy file it holds for the mailer
};

// Reads SETUP.DAT and LEAGUE.CFG of the play folder; nullopt with the reason.
std::optional<LeagueBoard> OpenLeagueBoard(door::FileSystem& files,
                                           const std::filesystem::path& play_folder,
                                           std::string* error);

// LEAGUE.DAT as found, or a new state when there is none; nullopt with the reason when the
// file is damaged or belongs to another league or board. A new state numbers its sends from
// `now` (Unix time) on, not from 1, so that a board whose LEAGUE.DAT was lost or removed
// sends above every number it used before and the other boards do not take its packets for
// old ones.
std::optional<LeagueState> LoadLeagueState(const LeagueBoard& board, int64_t now,
                                           std::string* error);

int RunSend(const LeagueBoard& board, int64_t now, std::ostream& out);
int RunReceive(const LeagueBoard& board, int64_t now, std::ostream& out);
// Exit 1 when something needs the sysop (each such line starts "Needs the sysop:").
int RunStatus(const LeagueBoard& board, int64_t now, std::ostream& out);
// Every player of the league ranked, one a line: "rank board name gold experience level date".
int RunStandings(const LeagueBoard& board, std::ostream& out);
// Makes a new signing key file and prints its public half for the league files.
int RunKeygen(door::FileSystem& files, door::RandomSource& random,
              const std::filesystem::path& key_file, std::ostream& out);

// "2026-12-24 21:05:00 UTC"
std::string UtcText(int64_t seconds);

}  // namespace game::league
