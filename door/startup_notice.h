#pragma once

// What a start-up failure tells the caller, and the line it is told on: while the program
// starts, a failure that ends it also tells the caller, in plain text on whatever line can be
// opened, that it could not start and what failed. Owns the start-up step being run, whether
// the program is still starting and whether the caller has been told. Start-up (above it)
// names the steps and tells it what the command line said and when the line is open; the
// call's end (above it too) has it tell the caller.

#include <optional>
#include <string>
#include <string_view>

#include "door/call_info.h"
#include "door/command_line.h"
#include "door/environment.h"
#include "door/line_choice.h"
#include "door/platform/platform.h"

namespace door {

// What the line choice needs to know of the call; `fossil` as the caller's line was asked for.
LineFacts CallerLineFacts(const CommandLine& options, const CallInfo& call,
                          DeviceChecks& devices, bool fossil);

class StartupNotice {
 public:
  StartupNotice(Platform& platform, const CallInfo& call) : platform_(platform), call_(call) {}
  StartupNotice(const StartupNotice&) = delete;
  StartupNotice& operator=(const StartupNotice&) = delete;

  // Start runs as a start-up of its own, in this environment; then the command line is known,
  // then (for a remote call) the caller's line is opened, and Start ends.
  void BeginStart(const Environment& environment);
  void KnowCommandLine(const CommandLine& options) { options_ = options; }
  void LineOpened() { line_opened_ = true; }
  void EndStart() {
    starting_ = false;
    in_start_ = false;
  }

  // A program checking its own files after Start names each one here ("SETUP.DAT") and ends
  // its start-up with Done.
  void Step(std::string subject, std::string failed = "could not be read");
  void Done() { starting_ = false; }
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

 private:
  // The line the notice can go out on before Start opened the caller's line; nullopt when
  // there is none to be had (a local start, a direct port without DOOR_COMn).
  std::optional<OpenRequest> NoticeLineRequest() const;

  Platform& platform_;
  const CallInfo& call_;
  CommandLine options_;
  Environment environment_;       // as Start was given it
  bool starting_ = false;         // the program is starting: see Step
  std::string subject_;           // what is being started or read ("the drop file")
  std::string failed_;            // what is said of it when it fails ("could not be read")
  bool caller_told_ = false;      // the notice has gone out
  bool line_opened_ = false;      // Start opened the caller's line
  bool in_start_ = false;         // Start is running
};

}  // namespace door
