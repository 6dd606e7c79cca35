#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace door {

// The environment variables the door was started with, passed explicitly so that tests can
// build any environment without touching the process's own.
using Environment = std::map<std::string, std::string, std::less<>>;

// The process's own (door/platform/posix_environment.cc), for a door's main.
Environment EnvironmentFromProcess();

// The value of a variable, or nullopt when it is unset.
std::optional<std::string> Lookup(const Environment& environment, std::string_view name);

}  // namespace door
