#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include "door/platform/device_checks.h"

namespace door {

// Devices for tests: every path can be examined unless the test says why not, a path is a
// descriptor's terminal only when the test says so, and a descriptor is open only on what the
// test says.
class FakeDeviceChecks : public DeviceChecks {
 public:
  std::string Examine(const std::string& path) override {
    const auto found = unexaminable.find(path);
    return found == unexaminable.end() ? std::string() : found->second;
  }
  bool SameTerminal(const std::string& path, int descriptor) override {
    return same_terminal.count({path, descriptor}) != 0;
  }
  DescriptorKind Probe(int descriptor) override {
    const auto found = descriptors.find(descriptor);
    return found == descriptors.end() ? DescriptorKind::kNotOpen : found->second;
  }
  std::map<std::string, std::string> unexaminable;  // path -> why it cannot be examined
  std::map<int, DescriptorKind> descriptors;        // what a descriptor is open on; else none
  std::set<std::pair<std::string, int>> same_terminal;
};

}  // namespace door
