#pragma once

// The call's end: the farewell and the drop file handed back (Exit), a lost carrier, the
// error stop, the failures that did not end the run, the failure handler, and Run, which
// catches every end and gives the terminal and the line back. Owns all of the ending's
// state: whether an ending or an error stop is running, the failure's detail, the pending
// errors, the line for the standard error stream and where the error log is written.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "door/call_record.h"
#include "door/face.h"
#include "door/kit_texts.h"
#include "door/platform/platform.h"
#include "door/screen/screen_grid.h"

namespace door {

class CallTime;
class CallerScreen;
class DropFileFormat;
class StartupNotice;

class CallEnd {
 public:
  // The ending shows itself through `output`, counts the last minutes through `time`, and
  // has `notice` tell the caller when the program is still starting.
  CallEnd(Platform& platform, CallRecord& record, ScreenGrid& screen, CallerScreen& output,
          CallTime& time, StartupNotice& notice)
      : platform_(platform),
        record_(record),
        call_(record.Info()),
        screen_(screen),
        output_(output),
        time_(time),
        notice_(notice) {}
  CallEnd(const CallEnd&) = delete;
  CallEnd& operator=(const CallEnd&) = delete;

  // Runs the program's body: catches the end of the run and any run-time failure (which goes
  // to the installed failure handler), restores the terminal and the line on every path, and
  // returns the exit code.
  int Run(const std::function<void()>& body);

  using FailureHandler = Face::FailureHandler;
  void SetFailureHandler(FailureHandler handler);
  void InstallKitFailureHandler();
  // Sends a failure to the installed handler; does not return.
  [[noreturn]] void Fail(int code, int location);

  [[noreturn]] void Exit(Ending ending);
  [[noreturn]] void CarrierLost();
  [[noreturn]] void ErrorStop(int code, int location);
  [[noreturn]] void StopRun();
  // A limit ends the call (the keyboard's inactivity, the caller's time): the notice on a
  // screen of its own, left a while to be read, then the farewell.
  [[noreturn]] void EndOnLimit(std::string_view notice);
  // Where the notice of a limit is shown, and how long it is left there.
  static constexpr int kLimitNoticeRow = 10;
  static constexpr PauseUnits kLimitNoticeShown{5};
  // A failure that does not end the run (a bulletin copy, say); Exit logs every one, in the
  // order they were set.
  void SetPendingError(int code, int location);

  // Delivers a lost carrier or an ending signal between two steps of the kit or the game.
  // Nothing is delivered once the call is ending, so an ending never re-enters itself.
  void DeliverEvents();
  // The carrier watch (start-up arms it once the line is open; the line refresh disarms it
  // around the reopen).
  void SetCarrierWatch(bool armed) { carrier_watch_armed_ = armed; }
  // Exit, CarrierLost or ErrorStop is running.
  bool InProgress() const { return ending_; }
  // What start-up found: a local start (which ends without the farewell and the drop file,
  // and clears the status rows), and the drop file's format to write back (null: none).
  void SetLocalStart(bool local) { local_start_ = local; }
  void SetDropFile(DropFileFormat* drop_file) { drop_file_ = drop_file; }

  // Shown under the error text (a file name); never a password.
  void SetFailureDetail(std::string detail) { failure_detail_ = std::move(detail); }
  // Written to the standard error stream as the run ends.
  void SetStandardErrorLine(std::string line) { standard_error_line_ = std::move(line); }
  // Where the error log is written: the current directory unless a test says otherwise.
  void SetLogDirectory(std::filesystem::path directory) { log_directory_ = std::move(directory); }
  // The door's own error log and prefix.
  void SetErrorLog(ErrorLogName log) { log_name_ = std::move(log); }
  void SetExitCode(int code) { exit_code_ = code; }
  // Ends the run on the door's own failure, said in words (Face::FailureStop).
  [[noreturn]] void FailureStop(std::string text, int code, int location);

 private:
  void Farewell();
  // Blanks rows 24 and 25 of the local screen, where the status line was, and shows it.
  void ClearStatusRows();
  void WriteDropFileBack();

  Platform& platform_;
  CallRecord& record_;
  const CallInfo& call_;
  ScreenGrid& screen_;
  CallerScreen& output_;
  CallTime& time_;
  StartupNotice& notice_;
  bool local_start_ = false;
  DropFileFormat* drop_file_ = nullptr;  // start-up's, which outlives the run
  FailureHandler failure_handler_;
  std::filesystem::path log_directory_ = ".";
  ErrorLogName log_name_;
  int exit_code_ = 0;
  std::string door_failure_;  // the door's own words for the failure that is stopping the run
  struct PendingError {
    int code;
    int location;
  };
  std::vector<PendingError> pending_errors_;  // failures that did not end the run, in order
  std::string failure_detail_;       // shown under the error text (a file name); never a password
  std::string standard_error_line_;  // written to the standard error stream as the run ends
  bool ending_ = false;              // Exit, CarrierLost or ErrorStop is running
  bool stopping_ = false;            // ErrorStop is running: a failure now just ends the run
  bool handling_failure_ = false;    // the failure handler is running: a failure in it ends here
  bool carrier_watch_armed_ = false;
  // The failure's detail goes to the log and the standard error stream although the call had
  // started (a line that was never a caller's).
  bool report_failure_detail_ = false;
};

}  // namespace door
