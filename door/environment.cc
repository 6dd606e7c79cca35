/*
 * Looks up a variable, keeping one set to empty text apart from an unset one.
 */
#include "door/environment.h"

namespace door {

std::optional<std::string> Lookup(const Environment& environment, std::string_view name) {
  auto found = environment.find(name);
  if (found == environment.end()) return std::nullopt;
  return found->second;
}

}  // namespace door
