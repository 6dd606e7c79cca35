#pragma once

#include <string_view>

namespace game {

// The game's name and version as the status line and the farewell show them; the version
// text keeps its two leading blanks. `--version` and the package are made from these.
inline constexpr std::string_view kProductName = "Virelanthorne";
inline constexpr std::string_view kProductVersion = "  Version 3.2";

}  // namespace game
