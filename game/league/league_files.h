#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// The league's own files are read as the game reads its own: only a plain file (a named pipe,
// a device or a link to one is refused at once, never waited on), and never more than a file
// of its kind can hold.
namespace door {
class FileSystem;
}  // namespace door

namespace game::league {

struct LeagueBoard;

// LEAGUE.CFG: a hub's file has a line for each member, about a hundred bytes each.
inline constexpr size_t kMostConfigBytes = 4u << 20;
// LEAGUE.DAT: a hub's state of 100 boards of 10,000 players is about 70 MB; this leaves room
// for the largest league the per-board cap allows on a few hundred boards.
inline constexpr size_t kMostStateBytes = 512u << 20;
// vrleague.log is moved aside to vrleague.log.old when it grows past this.
inline constexpr int64_t kMostLogBytes = 16 << 20;

// Reads a whole league file of at most `limit` bytes. 0 when read; ENOENT when there is none;
// otherwise the system's error number (EFBIG for one too large), `error` saying why.
int ReadLeagueFile(door::FileSystem& files, const std::filesystem::path& path, size_t limit,
                   std::string* bytes, std::string* error);

// Adds a line to the league's log; a log grown past its limit is moved aside first. False
// (with the reason) when it could not be written.
bool AppendLeagueLog(door::FileSystem& files, const std::filesystem::path& log,
                     const std::string& line, std::string* error);

// The absolute, normal form of a path (from the current folder), for comparing folders and for
// the flow files' lines, which the mailer reads as they stand.
std::filesystem::path NormalPath(door::FileSystem& files, const std::filesystem::path& path);

// Whether `file` is a packet this board wrote: a plain file in its own league-out/, named as
// this board's packets are. LEAGUE.DAT's waiting packets are attached for the mailer only
// then, so a state file edited by hand cannot send any other file away.
bool IsOwnPacketFile(const LeagueBoard& board, const std::filesystem::path& file);

// Removes what has lain in the bad folder longer than LEAGUE.CFG's keep-bad days (refused
// packets, and second copies kept as NAME.1, NAME.2, ...). Returns how many went.
size_t PruneBadFolder(const LeagueBoard& board);

}  // namespace game::league
