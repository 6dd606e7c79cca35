#pragma once

namespace door {

// Runs the sysop's interactive shell on the local console.
class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  // Runs the shell until the sysop leaves it; returns its exit status (or -1 when it could
  // not be started).
  virtual int RunInteractiveShell() = 0;
};

}  // namespace door
