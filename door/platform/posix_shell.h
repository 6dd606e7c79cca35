#pragma once

#include "door/platform/command_interpreter.h"

namespace door {

// Stub: the sysop's shell is being built.
class PosixShell : public CommandInterpreter {
 public:
  int RunInteractiveShell() override { return -1; }
};

}  // namespace door
