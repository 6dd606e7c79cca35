// RunDoor: the kit made over the real system for a door program, its help and version.
#include "door/kit.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "door/command_line.h"
#include "door/door.h"
#include "door/environment.h"
#include "door/platform/posix_platform.h"

namespace door {

ErrorLogName DoorErrorLog(const DoorProgram& program) {
  ErrorLogName log;
  log.file_name = program.error_log;
  if (log.file_name.empty()) {
    for (const char c : program.command) {
      if (log.file_name.size() == 8) break;
      if (std::isalnum(static_cast<unsigned char>(c))) {
        log.file_name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
    }
    if (log.file_name.empty()) log.file_name = "DOOR";
    log.file_name += ".ERR";
  }
  log.prefix = program.log_prefix.empty() ? program.name + ":" : program.log_prefix;
  return log;
}

std::string DoorVersionText(const DoorProgram& program) {
  return program.name + " " + program.version + "\n";
}

std::string DoorHelpText(const DoorProgram& program) {
  std::string text = DoorVersionText(program);
  if (!program.description.empty()) text += program.description + "\n";
  text += DoorUsage(program.command, DoorErrorLog(program).file_name);
  if (!program.more_help.empty()) text += "\n" + program.more_help;
  return text;
}

int RunDoor(const DoorProgram& program, int argc, const char* const* argv,
            const std::function<void(Face&)>& body) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Nothing of a call is touched for these: no screen, no drop file, no error log.
  switch (RequestedInfo(arguments)) {
    case InfoRequest::kUsage:
      std::fputs(DoorHelpText(program).c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case InfoRequest::kVersion:
      std::fputs(DoorVersionText(program).c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    default:
      break;
  }
  // A mistyped option is not a configuration file's name: refused before anything is written.
  if (const std::string unknown = UnknownOption(arguments); !unknown.empty()) {
    const std::string text = program.command + ": unknown option " + unknown + "\n" +
                             DoorUsage(program.command, DoorErrorLog(program).file_name);
    std::fputs(text.c_str(), stderr);
    return 2;
  }
  PosixPlatform platform;
  Door kit(platform.Get());
  kit.SetProduct(program.name, " " + program.version);
  kit.SetErrorLog(DoorErrorLog(program));
  Face& face = kit;
  return kit.Run([&] {
    face.Start(arguments, EnvironmentFromProcess());
    body(face);
    face.Exit(Ending::kFarewell);
  });
}

}  // namespace door
