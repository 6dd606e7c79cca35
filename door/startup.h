#pragma once

// Start-up: the command line, the configuration file and the drop file read, the caller's
// line opened. The top of the kit's parts: it fills the call's record and hands the parts
// below what they need of it (the line's request, the drop file to write back, whether the
// start is local); the notice a failure sends the caller is StartupNotice's. Owns the command
// line, the drop file's format and the configuration's lines.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "door/call_record.h"
#include "door/command_line.h"
#include "door/dropfiles/drop_file.h"
#include "door/environment.h"
#include "door/line_choice.h"
#include "door/platform/platform.h"
#include "door/startup_notice.h"
#include "door/screen/screen_grid.h"
#include "door/terminal_state.h"

namespace door {

class CallEnd;
class CallTime;
class CallerScreen;
class InputLine;
class SysopConsole;

class Startup {
 public:
  // Failures end through `end`; the status line is drawn by `console`; `notice` names the
  // step being run.
  Startup(Platform& platform, CallRecord& record, const TerminalState& terminal, ScreenGrid& screen,
          CallerScreen& output, CallTime& time, InputLine& input, SysopConsole& console,
          CallEnd& end, StartupNotice& notice)
      : platform_(platform),
        call_(record.ToFill()),
        terminal_(terminal),
        screen_(screen),
        output_(output),
        time_(time),
        input_(input),
        console_(console),
        end_(end),
        notice_(notice) {}
  Startup(const Startup&) = delete;
  Startup& operator=(const Startup&) = delete;

  void Start(const std::vector<std::string>& arguments, const Environment& environment);
  // Ends the run with "Error reading System File!!" when no file matches the path.
  void CheckDropFile(const std::filesystem::path& path, int location);
  const CommandLine& Options() const { return options_; }
  // A NAME=VALUE line of the configuration file after its four (any letter case).
  std::optional<std::string> Setting(std::string_view name) const;
  // The format the drop file was read with, for writing it back; null before one is chosen.
  DropFileFormat* DropFile() const { return drop_file_.get(); }

 private:
  void ReadConfiguration(const Environment& environment);
  // The drop file named on the command line in place of a configuration file.
  void TakeDropFileFromCommandLine();
  void ChooseAndReadDropFile(const Environment& environment);
  void LocalStart();
  void OpenLine(const Environment& environment);

  Platform& platform_;
  CallInfo& call_;
  const TerminalState& terminal_;
  ScreenGrid& screen_;
  CallerScreen& output_;
  CallTime& time_;
  InputLine& input_;
  SysopConsole& console_;
  CallEnd& end_;
  StartupNotice& notice_;
  CommandLine options_;
  std::unique_ptr<DropFileFormat> drop_file_;
  std::vector<std::string> config_lines_;  // the configuration file, as read
};

}  // namespace door
