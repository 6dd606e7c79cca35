#pragma once

#include <string>

#include "door/platform/command_interpreter.h"
#include "door/platform/local_console.h"

namespace door {

// The sysop's interactive shell on the local console's terminal: SHELL, or /bin/sh.
// The shell runs in a process group of its own in the terminal's foreground, with the console
// handed back in its normal mode; its standard streams are the console's terminal and it
// inherits no other descriptor, so nothing of the caller's line reaches it. While it runs the
// door ignores the terminal's interrupt and quit keys, so the sysop's Ctrl-C ends the shell's
// command and never the caller's call. Where the terminal is not the door's own (a sysop's
// console named by DOOR_CONSOLE, mostly some other session's terminal) the shell runs on a
// pseudo-terminal of its own whose bytes the door carries to and from the console, so it still
// has job control and its Ctrl-C never signals the program in that terminal's foreground.
class PosixShell : public CommandInterpreter {
 public:
  // An empty program means SHELL from the environment, or /bin/sh.
  explicit PosixShell(LocalConsole& console, std::string program = {})
      : console_(console), program_(std::move(program)) {}
  int RunInteractiveShell() override;
  // A descriptor that becomes readable once a signal ends the call: the shell is then hung up,
  // so that the door can end the call at once and hand the drop file back.
  void SetEndingSignal(int descriptor) { ending_signal_ = descriptor; }

 private:
  LocalConsole& console_;
  std::string program_;
  int ending_signal_ = -1;
};

}  // namespace door
