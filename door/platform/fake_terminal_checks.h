#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include "door/platform/terminal_checks.h"

namespace door {

// Devices for tests: every path can be examined unless the test says why not, and a path is
// a descriptor's terminal only when the test says so.
class FakeTerminalChecks : public TerminalChecks {
 public:
  std::string Examine(const std::string& path) override {
    const auto found = unexaminable.find(path);
    return found == unexaminable.end() ? std::string() : found->second;
  }
  bool SameTerminal(const std::string& path, int descriptor) override {
    return same_terminal.count({path, descriptor}) != 0;
  }
  std::map<std::string, std::string> unexaminable;  // path -> why it cannot be examined
  std::set<std::pair<std::string, int>> same_terminal;
};

}  // namespace door
