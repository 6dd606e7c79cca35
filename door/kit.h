#pragma once

// Where a door program starts: RunDoor makes the kit over the real system, answers --help and
// --version, starts the call (command line, configuration, drop file, the caller's line) and
// runs the door's body with the face. Every end of the run comes back here: the drop file is
// handed back to the BBS and the terminal and the line are given back, whether the body
// returns, calls Exit, fails, or the caller hangs up.

#include <functional>
#include <string>

#include "door/face.h"

namespace door {

// What a door says of itself.
struct DoorProgram {
  std::string name;     // "One-Liners": the farewell, the status line, the notices
  std::string version;  // "1.0"
  std::string command;  // the program's name in the usage ("oneliners")
  // Shown by --help above the kit's usage, and below it (the door's own settings, say); each
  // line ended by "\n".
  std::string description;
  std::string more_help;
  // The door's error log in the folder it runs in, and its lines' prefix. Empty: the command's
  // name in capitals (eight letters at most) and ".ERR", and the door's name and a colon.
  std::string error_log;
  std::string log_prefix;
};

// Runs one call: returns the program's exit code (0 unless the door set another, 2 for a
// command line the kit refuses). A body that returns ends the call as Exit(kFarewell) does.
int RunDoor(const DoorProgram& program, int argc, const char* const* argv,
            const std::function<void(Face&)>& body);

// What --help and --version print, on standard output.
std::string DoorHelpText(const DoorProgram& program);
std::string DoorVersionText(const DoorProgram& program);
// The error log's name and prefix the door runs with.
ErrorLogName DoorErrorLog(const DoorProgram& program);

}  // namespace door
