#pragma once

#include <string>
#include <string_view>

namespace game {

// The game's name and version as the status line and the farewell show them; the version
// text keeps its two leading blanks. `--version` and the package are made from these.
inline constexpr std::string_view kProductName = "Virelanthorne";
inline constexpr std::string_view kProductVersion = "  Version 3.2";

// What a sysop tool's --version prints, in the door's form: "vrsetup 3.2\n".
inline std::string VersionLine(std::string_view program) {
  std::string_view version = kProductVersion;
  version.remove_prefix(version.rfind(' ') + 1);
  return std::string(program) + " " + std::string(version) + "\n";
}

}  // namespace game
