/*
 * Lends the door tests' file helpers to the game tests and builds paths to their fixtures.
 */
#pragma once

#include <string>
#include <string_view>

#include "tests/support/temp_folder.h"

namespace game::testing {

using door::test::ReadFile;
using door::test::TempFolder;
using door::test::WriteFile;

inline std::string FixturePath(std::string_view name) {
  // The name is copied because std::string has no operator+ for a string_view before C++26.
  return std::string(VR_SOURCE_DIR) + "/tests/fixtures/game/" + std::string(name);
}

}  // namespace game::testing
