#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "game/league/league_run.h"

// What the league's runs share: their log, the state's saving, the packets' file names.
namespace game::league {

// What one run says: on the sysop's terminal and, with the time, in the league's log.
class RunLog {
 public:
  RunLog(const LeagueBoard& board, int64_t now, std::ostream& out)
      : files_(board.files), path_(board.config.log_file), now_(now), out_(out) {}
  // A log that cannot be written is not a reason to stop the run: the terminal has it.
  void Say(const std::string& line);

 private:
  door::FileSystem* files_;
  std::filesystem::path path_;
  int64_t now_;
  std::ostream& out_;
  bool told_log_failed_ = false;
};

// Replaces LEAGUE.DAT whole; false with the reason.
bool SaveLeagueState(const LeagueBoard& board, const LeagueState& state, std::string* error);

// LEAGUE_from_to_sequence.vrl, and whether a file's name is one of this league's packets.
std::string PacketFileName(const std::string& league, const FtnAddress& from, const FtnAddress& to,
                           uint64_t sequence);
bool IsLeaguePacketName(const std::string& league, const std::string& name);

}  // namespace game::league
