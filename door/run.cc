// Run and the failure handler: every end of the run and every run-time failure comes back
// here, and the terminal and the line are given back on every path.
#include <exception>
#include <new>

#include "door/call_end.h"
#include "door/caller_screen.h"
#include "door/error_codes.h"
#include "door/kit_locations.h"
#include "door/run_end.h"

namespace door {

void CallEnd::SetFailureHandler(FailureHandler handler) { failure_handler_ = std::move(handler); }

void CallEnd::InstallKitFailureHandler() {
  failure_handler_ = [this](int code, int location) { ErrorStop(code, location); };
}

void CallEnd::Fail(int code, int location) {
  if (failure_handler_ && !handling_failure_) {
    handling_failure_ = true;
    // A copy: the handler may install another handler while it runs.
    const FailureHandler handler = failure_handler_;
    try {
      handler(code, location);
    } catch (const RuntimeFailure&) {
      // The handler itself failed: the failure it was handling is the one to report.
    }
  }
  ErrorStop(code, location);
}

int CallEnd::Run(const std::function<void()>& body) {
  // A file that grows past the size limit must fail its write (Disk Full), not kill the door.
  platform_.signals.IgnoreFileSizeSignal();
  int exit_code = 0;
  try {
    try {
      body();
    } catch (const RunEnded&) {
      throw;
    } catch (const RuntimeFailure& failure) {
      failure_detail_ = failure.Detail();
      Fail(failure.Code(), failure.Location());
    } catch (const std::bad_alloc&) {
      Fail(kErrOutOfMemory, location::kNone);
    } catch (const std::exception&) {
      Fail(kErrIllegalFunctionCall, location::kNone);
    }
  } catch (const RunEnded& ended) {
    exit_code = ended.ExitCode();
  } catch (...) {
    // Something failed while the run was already ending; the terminal and line still go back.
    exit_code = 0;
  }
  // The status line is the sysop's while a local game runs; the shell gets the terminal back
  // without it. A remote caller's screen has no such rows, so nothing is sent for it.
  if (local_start_) ClearStatusRows();
  platform_.console.Detach();
  output_.FlushOutput();  // an error stop's last words, and anything else still gathered
  // A BBS that runs the door on one pseudo-terminal has the caller reading the standard error
  // stream: the caller was told in plain words, and the detail (paths, the configuration's
  // lines) is for the sysop's log alone.
  if (platform_.line.CarriesStandardError()) standard_error_line_.clear();
  platform_.line.CloseLine();
  // After the terminal is back, so that a local start's line does not land in the raw screen.
  if (!standard_error_line_.empty()) platform_.console.WriteStandardError(standard_error_line_);
  return exit_code;
}

}  // namespace door
