#pragma once

#include <string>

namespace door {

// What the kit asks of the devices it is handed before it trusts one with the sysop's keys.
class TerminalChecks {
 public:
  virtual ~TerminalChecks() = default;
  // Empty when the path names something that can be examined; otherwise why not, as the
  // system says it ("No such file or directory").
  virtual std::string Examine(const std::string& path) = 0;
  // True when the path names the file or terminal a descriptor is open on: the same file, the
  // same character device under another name, or /dev/tty while the descriptor is the
  // process's controlling terminal.
  virtual bool SameTerminal(const std::string& path, int descriptor) = 0;
};

}  // namespace door
