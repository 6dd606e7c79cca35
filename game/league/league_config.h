#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/league/ftn_address.h"
#include "game/league/signing_key.h"

// LEAGUE.CFG in the play folder: which league this board plays in and how its packets travel.
// Without the file the game is the single-board game. One setting a line, "name value";
// blank lines and lines starting with '#' are ignored:
//
//   league   NAME                  1-16 letters, digits, hyphens
//   address  21:1/100              this board
//   hub      21:1/1 PUBLICKEY      the hub and its public key (the hub's own file: no key)
//   outbound /var/spool/ftn/out    the mailer's outbound for this board's zone (BSO)
//   inbound  /var/spool/ftn/in     where the mailer puts received files (its secure inbound)
//   key      league.key            this board's secret signing key, a file of mode 0600
//   flavour  normal                flow files: normal (.flo), crash, hold or direct
//   bad      league-bad            where refused packets are kept (default league-bad)
//   log      vrleague.log          vrleague's log (default vrleague.log)
//   packets  league-out            where packets wait for the mailer (default league-out)
//   member   21:1/100 PUBLICKEY    the hub only: each member board and its public key
//   full-every 7d                  the healing's period (d, h or m): the hub's full standing
//                                  to each member, and how long a peer may be silent
//   most-players 50000             the most players a board may have in the league
//   keep-bad 30                    days a refused packet is kept in the bad folder
//
// Relative paths are taken from the play folder.
namespace door {
class FileSystem;
}  // namespace door

namespace game::league {

inline constexpr std::string_view kLeagueFileName = "LEAGUE.CFG";
inline constexpr uint64_t kDefaultMostPlayers = 50'000;

struct LeagueMember {
  FtnAddress address;
  PublicKey key{};
};

struct LeagueConfig {
  std::string league;
  FtnAddress address;
  FtnAddress hub;
  std::optional<PublicKey> hub_key;  // a member's trust in the hub
  std::filesystem::path outbound;
  std::filesystem::path inbound;
  std::filesystem::path key_file;
  char flavour = 'f';  // the flow file's letter: f, c, h, d
  std::filesystem::path bad_folder;
  std::filesystem::path log_file;
  std::filesystem::path packets_folder;
  std::vector<LeagueMember> members;
  int64_t full_every = 7 * 24 * 3600;  // seconds
  // The biggest boards have a few thousand players: ten times that is room to spare, and it
  // keeps one board's section from filling every board's memory and disk.
  uint64_t most_players = kDefaultMostPlayers;
  uint64_t keep_bad_days = 30;

  bool IsHub() const { return address == hub; }
  const LeagueMember* FindMember(const FtnAddress& board) const;
};

// Reads the league file. nullopt with the reason ("LEAGUE.CFG line 3: ...") when it is not a
// whole, consistent league file.
std::optional<LeagueConfig> ReadLeagueConfig(door::FileSystem& files,
                                             const std::filesystem::path& path,
                                             std::string* error);

// The league file of a play folder, found ignoring letter case; empty when there is none.
std::filesystem::path FindLeagueFile(door::FileSystem& files,
                                     const std::filesystem::path& play_folder);

}  // namespace game::league
