#pragma once

#include <filesystem>
#include <iosfwd>

#include "door/platform/clock.h"

namespace game {

// What the sysop asked of vrreset.
struct ResetRequest {
  std::filesystem::path play_folder = ".";  // where SETUP.DAT lies
  bool close_reign = false;  // also close the reigns still marked "C" in the queens list
  bool assume_yes = false;   // do not ask before changing anything
};

// The sysop's reset of the scores, between runs of the game: removes the players file and,
// when asked, closes every reign the queens list still marks "C", with its days counted to
// today. It first says what it will do and, unless told not to, asks before it changes
// anything; then it says what it did. The queens list keeps every entry as the history of
// past reigns. Returns the exit code: 0 done (or nothing to do), 1 the sysop said no, 2 a
// failure (nothing is changed when the files cannot be read or a date is impossible).
int RunSysopReset(const ResetRequest& request, std::istream& answers, std::ostream& out,
                  const door::WallTime& today);

}  // namespace game
