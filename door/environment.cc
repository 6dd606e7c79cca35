/*
 * Copies the process's environment into a map for Lookup to search, so later changes to the
 * process do not show.
 */
#include "door/environment.h"

#include <unistd.h>

#include <cstring>

namespace door {

Environment EnvironmentFromProcess() {
  Environment result;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    if (equals == nullptr) continue;
    // Splits at the first "=": "A=b=c" gives "b=c". For a repeated name, emplace keeps the first.
    result.emplace(std::string(*entry, static_cast<size_t>(equals - *entry)), std::string(equals + 1));
  }
  return result;
}

std::optional<std::string> Lookup(const Environment& environment, std::string_view name) {
  auto found = environment.find(name);
  if (found == environment.end()) return std::nullopt;
  return found->second;
}

}  // namespace door
