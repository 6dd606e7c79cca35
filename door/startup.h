#pragma once

// Start-up: the command line, the configuration file and the drop file read, the caller's
// line opened; and, while the program starts, the notice a failure sends the caller on
// whatever line can be had. Owns the command line, the drop file's format, the
// configuration's lines, the start-up step being run and whether the caller has been told.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "door/call_info.h"
#include "door/command_line.h"
#include "door/dropfiles/drop_file.h"
#include "door/environment.h"
#include "door/line_choice.h"
#include "door/platform/platform.h"
#include "door/screen/screen_grid.h"
#include "door/terminal_state.h"

namespace door {

class CallEnd;
class CallTime;
class CallerScreen;
class SysopConsole;

class Startup {
 public:
  // Failures end through `end`; the status line is drawn by `console`.
  Startup(Platform& platform, CallInfo& call, TerminalState& terminal, ScreenGrid& screen,
          CallerScreen& output, CallTime& time, SysopConsole& console, CallEnd& end)
      : platform_(platform),
        call_(call),
        terminal_(terminal),
        screen_(screen),
        output_(output),
        time_(time),
        console_(console),
        end_(end) {}
  Startup(const Startup&) = delete;
  Startup& operator=(const Startup&) = delete;

  void Start(const std::vector<std::string>& arguments, const Environment& environment);
  // Ends the run with "Error reading System File!!" when no file matches the path.
  void CheckDropFile(const std::filesystem::path& path, int location);
  // While the program starts, a failure that ends it also tells the caller, in plain text on
  // whatever line can be opened, that it could not start and what failed; the error log gets a
  // line of detail under the usual one, and the standard error stream (which BBSes log) one
  // line saying the same. Start runs as a start-up of its own; a program checking its own
  // files afterwards names each one here ("SETUP.DAT") and ends its start-up with StartupDone.
  void StartupStep(std::string subject, std::string failed = "could not be read");
  void StartupDone() { starting_ = false; }
  bool Starting() const { return starting_; }
  // The start-up failure's notice for the caller, sent once; opens a line for it when none
  // is open yet and one can be, and gives up quietly when none can.
  void TellCallerStartFailed(int code);
  std::string StartupFailureSentence(int code) const;
  // The door's own failure in its words: "NAME could not go on: TEXT" ("could not start"
  // while starting).
  std::string DoorFailureSentence(std::string_view text, bool starting) const;
  // Sends the caller one notice in plain text, once, on the line if one is or can be opened.
  void TellCaller(std::string_view sentence);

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
  // The line the notice can go out on before Start opened the caller's line; nullopt when
  // there is none to be had (a local start, a direct port without DOOR_COMn).
  std::optional<OpenRequest> NoticeLineRequest() const;
  // What the line choice needs to know of the call; `fossil` as the caller's line was asked for.
  LineFacts CallerLineFacts(bool fossil) const;

  Platform& platform_;
  CallInfo& call_;
  TerminalState& terminal_;
  ScreenGrid& screen_;
  CallerScreen& output_;
  CallTime& time_;
  SysopConsole& console_;
  CallEnd& end_;
  CommandLine options_;
  std::unique_ptr<DropFileFormat> drop_file_;
  std::vector<std::string> config_lines_;  // the configuration file, as read
  Environment environment_;                // as Start was given it
  bool starting_ = false;                  // the program is starting: see StartupStep
  std::string startup_subject_;            // what is being started or read ("the drop file")
  std::string startup_failed_;             // what is said of it when it fails ("could not be read")
  bool caller_told_ = false;               // the start-up notice has gone out
  bool line_opened_ = false;               // Start opened the caller's line
  bool in_start_ = false;                  // Start is running
};

}  // namespace door
