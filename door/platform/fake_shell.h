#pragma once

#include <functional>

#include "door/platform/command_interpreter.h"

namespace door {

// The sysop's shell for tests: counts its runs and lets a test act while it "runs".
class FakeShell : public CommandInterpreter {
 public:
  int RunInteractiveShell() override {
    ++run_count;
    if (while_running) while_running();
    return 0;
  }
  int run_count = 0;
  std::function<void()> while_running;
};

}  // namespace door
