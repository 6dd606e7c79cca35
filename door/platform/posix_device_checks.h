#pragma once

#include "door/platform/device_checks.h"

namespace door {

// The checks over stat(2), fstat(2), the controlling terminal's session and ProbeDescriptor.
class PosixDeviceChecks : public DeviceChecks {
 public:
  std::string Examine(const std::string& path) override;
  bool SameTerminal(const std::string& path, int descriptor) override;
  DescriptorKind Probe(int descriptor) override { return ProbeDescriptor(descriptor); }
};

}  // namespace door
