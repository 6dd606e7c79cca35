// The process's environment, read once by a door's main; everything after it takes the
// Environment value, which a test builds as it likes.
#include <unistd.h>

#include <cstring>

#include "door/environment.h"

namespace door {

Environment EnvironmentFromProcess() {
  Environment result;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    if (equals == nullptr) continue;
    result.emplace(std::string(*entry, static_cast<size_t>(equals - *entry)), std::string(equals + 1));
  }
  return result;
}

}  // namespace door
