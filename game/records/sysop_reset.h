#pragma once

#include <filesystem>
#include <iosfwd>

#include "door/wall_time.h"

namespace door {
class FileSystem;
}  // namespace door

namespace game {

// What the sysop asked of vrreset.
struct ResetRequest {
  std::filesystem::path play_folder = ".";  // where SETUP.DAT lies
  bool close_reign = false;  // also close the reigns still marked "C" in the queens list
  bool assume_yes = false;   // do not ask before changing anything
  bool wait = false;         // wait for the calls in the game to end instead of refusing
};

// The exit code of a reset refused because a node is in a call.
inline constexpr int kResetRefusedInCall = 3;

// The sysop's reset of the scores, between runs of the game: removes the players file and,
// when asked, closes every reign the queens list still marks "C", with its days counted to
// today. It first says what it will do and, unless told not to, asks before it changes
// anything; then it says what it did. The queens list keeps every entry as the history of
// past reigns. No node may be in a call meanwhile: the reset holds the calls off as the game
// marks them, and refuses (or, asked to, waits) while any call is in progress. Returns the
// exit code: 0 done (or nothing to do), 1 the sysop said no, 2 a failure (nothing is changed
// when the files cannot be read or a date is impossible), 3 a node is in a call.
int RunSysopReset(door::FileSystem& files, const ResetRequest& request, std::istream& answers, std::ostream& out,
                  const door::WallTime& today);

}  // namespace game
