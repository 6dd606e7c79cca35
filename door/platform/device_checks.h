#pragma once

#include <string>

#include "door/platform/socket_carrier.h"

namespace door {

// What the kit asks of the descriptors and devices it is handed: what a BBS's handle is open
// on, and whether the sysop's terminal is the caller's own line.
class DeviceChecks {
 public:
  virtual ~DeviceChecks() = default;
  // Empty when the path names something that can be examined; otherwise why not, as the
  // system says it ("No such file or directory").
  virtual std::string Examine(const std::string& path) = 0;
  // True when the path names the file or terminal a descriptor is open on: the same file, the
  // same character device under another name, or /dev/tty while the descriptor is the
  // process's controlling terminal.
  virtual bool SameTerminal(const std::string& path, int descriptor) = 0;
  // What a descriptor is open on: a socket, a terminal, something else, or nothing.
  virtual DescriptorKind Probe(int descriptor) = 0;
};

}  // namespace door
