/*
 * Tries the environment, then the build folder, then each folder of the search path, and returns
 * the first binkd that may be executed; a set VR_BINKD that may not be executed gives an empty
 * result without trying the rest.
 */
#include "tests/e2e/support/binkd_program.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace vr::e2e {

std::string BinkdProgram() {
  if (const char* given = std::getenv("VR_BINKD"); given != nullptr && *given != '\0') {
    return ::access(given, X_OK) == 0 ? given : "";
  }
  // The one make test unpacks into the build folder (packaging/unpack-binkd) comes first.
  if (::access(VR_BINARY_DIR "/binkd/binkd", X_OK) == 0) return VR_BINARY_DIR "/binkd/binkd";
  const char* path = std::getenv("PATH");
  std::istringstream folders(std::string(path ? path : "") + ":/usr/sbin:/usr/local/sbin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // With PATH unset the list starts with a colon, so its first entry is empty and would wrongly
    // name /binkd.
    if (folder.empty()) continue;
    const std::string candidate = folder + "/binkd";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace vr::e2e
