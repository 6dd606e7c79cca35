// The end of the call: the farewell and the drop file handed back, a lost carrier, the error
// stop and the failures that did not end the run.
#include "door/call_end.h"

#include <algorithm>

#include "door/ascii_text.h"
#include "door/call_time.h"
#include "door/caller_screen.h"
#include "door/error_codes.h"
#include "door/error_log.h"
#include "door/line_failure.h"
#include "door/run_end.h"
#include "door/dropfiles/drop_file.h"
#include "door/startup_notice.h"

namespace door {
namespace {

std::string Trimmed(std::string_view text) {
  size_t first = 0, last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  return std::string(text.substr(first, last - first));
}

// The blanks that centre a farewell line on a terminal without ANSI: the text cut to 78
// characters, (80 - length) / 2 rounded to the nearest whole number, a half to the even one.
std::string CentringBlanks(std::string_view text) {
  const int length = static_cast<int>(std::min<size_t>(text.size(), 78));
  const int room = 80 - length;
  int pad = room / 2;
  if (room % 2 != 0 && pad % 2 != 0) ++pad;
  return std::string(static_cast<size_t>(pad), ' ');
}

// A detail line in the log and on the standard error stream stays one readable line.
constexpr size_t kMostDetailBytes = 600;

bool IsLineOffLocation(int location) {
  return location >= 10 && location <= 70 && location % 10 == 0;
}

}  // namespace

void CallEnd::Farewell() {
  const bool ansi = call_.AnsiGraphics;
  output_.NewLines(1);
  const std::string thanks = "Thank you for using " + call_.ProductName;
  const std::string thanks_marked = "Thank you for using ^" + call_.ProductName + "^";
  if (ansi) {
    output_.Print(thanks_marked, {.foreground = 14}, {},
                  {.new_line = true, .centre = true, .markup = true});
  } else {
    output_.Print(CentringBlanks(thanks) + thanks_marked, {.foreground = 14}, {},
                  {.new_line = true, .markup = true});
  }
  output_.NewLines(1);
  const std::string bbs = Trimmed(call_.BbsProgramName);
  const std::string wait = "Please wait while " + bbs + " RELOADS.";
  const std::string wait_marked = "Please wait while |" + bbs + "| reloads.";
  if (ansi) {
    output_.Print(wait_marked, {.foreground = 11}, {}, {.centre = true, .markup = true});
  } else {
    output_.Print(CentringBlanks(wait) + wait_marked, {.foreground = 11}, {}, {.markup = true});
  }
  output_.Print(" ", {.foreground = 15}, {}, {.new_line = true});
}

void CallEnd::ClearStatusRows() {
  for (int row = kScreenRows - 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      screen_.Put(row, column, Cell{});  // a blank in grey on black
    }
  }
  output_.PresentLocal();
}

void CallEnd::WriteDropFileBack() {
  // The minutes left as of now, not as of the status line's last 30-second mark.
  time_.UpdateTimeFields();
  switch (call_.BbsKind) {
    case kBbsPcboardSys:
    case kBbsUsersSys:
    case kBbsDoorSys:
    case kBbsCallInfoBbs:
    case kBbsDorinfo:
    case kBbsSfDoors:
    case kBbsUserInfo:
    case kBbsTriBbs:
      if (drop_file_ != nullptr) {
        drop_file_->Write(call_);
        return;
      }
      break;
    case kBbsUnusedKind:
    case kBbsGtUser:
    case kBbsDoor32Sys:
      return;  // these are not read back by their BBS
    default:
      break;
  }
  output_.ShowBigError("Error writing System File!!", 20, 20, PackAttribute(7, 0));
  time_.Pause(PauseUnits{4});
}

void CallEnd::Exit(Ending ending) {
  ending_ = true;
  InstallKitFailureHandler();
  try {
    if (local_start_) {
      output_.LocalPrint(0, 0, "\r\nReturning you to the shell\r\n", PackAttribute(7, 0));
      output_.PresentLocal();
    } else {
      if (ending == Ending::kFarewell) Farewell();
      WriteDropFileBack();
    }
    for (const PendingError& pending : pending_errors_) {
      AppendErrorLog(platform_.files, log_directory_,
                     FormatErrorLogLine(ErrorLogForm::kDoorExit, pending.code, pending.location,
                                        platform_.clock.Now(), log_name_.prefix),
                     log_name_.file_name);
    }
  } catch (const RuntimeFailure& failure) {
    // A writer that failed ends in ErrorStop, as every run-time failure does; the drop file
    // is then not handed back and the line is released by Run.
    failure_detail_ = failure.Detail();
    Fail(failure.Code(), failure.Location());
  }
  if (!call_.LocalMode) {
    output_.ResetScrollRegion();  // the BBS gets the caller's whole screen back
    output_.FlushOutput();
    platform_.line.CloseLine();
  }
  throw RunEnded(exit_code_);
}

void CallEnd::CarrierLost() {
  // A line that never carried a caller (a socket closed at once, reset, or answering as a
  // web server) is a failure to say, not a hang-up to pass over.
  if (const LineStatus unusable = platform_.line.UnusableLine(); unusable.Failed()) {
    failure_detail_ = unusable.detail;
    notice_.Step("the caller's line", "could not be used");
    report_failure_detail_ = true;
    ErrorStop(unusable.code, LineStepLocation(unusable.step));
  }
  ending_ = true;
  if (call_.LocalDisplay) {
    // The caller has gone, so only the local screen is cleared and told.
    screen_.SetAttribute(PackAttribute(7, 0));
    screen_.ClearWindow();
    output_.LocalPrint(10, 20, "Carrier lost ...", PackAttribute(12, 0));
    output_.LocalPrint(0, 0, " Loading " + call_.BbsProgramName + "\r\n", PackAttribute(11, 0));
    output_.PresentLocal();
  }
  Exit(Ending::kQuiet);
}

void CallEnd::ErrorStop(int code, int location) {
  if (stopping_) throw RunEnded(exit_code_);  // a failure while stopping: nothing more can be shown
  stopping_ = true;
  ending_ = true;
  const bool starting = notice_.Starting() && !report_failure_detail_;
  const bool door_said = !door_failure_.empty();
  if (door_said) {
    output_.FlushOutput();  // what the door showed goes before the notice
    notice_.TellCaller(notice_.DoorFailureSentence(door_failure_, starting));
  } else if (starting) {
    notice_.TellCallerStartFailed(code);  // while the line may still be used
  }
  if (IsLineOffLocation(location)) {
    record_.LineOff();
  }
  screen_.SetAttribute(PackAttribute(7, 0));
  screen_.ClearWindow();
  output_.LocalBeep();
  output_.DrawBigText("ERROR!", "#", 8, 20, 207);
  output_.LocalPrint(20, 20, ErrorText(code), PackAttribute(28, 0));
  output_.LocalPrint(0, 0, "  Aborting.......\r\n", PackAttribute(15, 0));
  if (!failure_detail_.empty()) {
    // Rows 22 and 23 at most: one more character would scroll the error away.
    output_.LocalPrint(22, 1, failure_detail_.substr(0, 2 * kScreenColumns - 1),
                       PackAttribute(7, 0));
  }
  time_.PauseForLocalKey(std::chrono::seconds(2));
  std::string log_lines =
      FormatErrorLogLine(ErrorLogForm::kErrorStop, code, location, platform_.clock.Now(),
                         log_name_.prefix);
  if (starting || door_said || report_failure_detail_) {
    // What the usual line cannot say: which file, looked for how. Never a password: details
    // name files and lines of the configuration, not what the drop file holds.
    const std::string detail = VisibleText(failure_detail_.substr(0, kMostDetailBytes));
    if (!detail.empty()) log_lines += FormatErrorLogDetail(detail);
    // The door's own words are the sentence already; the kit's detail follows its sentence.
    standard_error_line_ = (door_said ? notice_.DoorFailureSentence(door_failure_, starting)
                                      : notice_.StartupFailureSentence(code)) +
                           " (" +
                           std::string(ErrorText(code)) + ", location " + std::to_string(location) +
                           ")" + (detail.empty() || door_said ? "" : ": " + detail) + "\n";
  }
  try {
    AppendErrorLog(platform_.files, log_directory_, log_lines, log_name_.file_name);
  } catch (const RuntimeFailure& failure) {
    output_.LocalPrint(23, 1,
                       ("Could not write " + log_name_.file_name + ": " +
                        std::string(ErrorText(failure.Code()))),
                       PackAttribute(7, 0));
    output_.PresentLocal();
  }
  throw RunEnded(exit_code_);
}

void CallEnd::FailureStop(std::string text, int code, int location) {
  // The door's words go where a start-up failure's detail goes: the screen, the log, the
  // standard error stream; the caller is told them as a start-up failure is told.
  door_failure_ = VisibleText(text.substr(0, kMostDetailBytes));
  if (door_failure_.empty()) door_failure_ = "it failed";
  failure_detail_ = door_failure_;
  ErrorStop(code, location);
}

void CallEnd::StopRun() { throw RunEnded(exit_code_); }

// The BBS clears the screen as soon as the door has gone, so the notice gets a screen of its
// own (not over whatever the door had drawn where the cursor was) and stays there a while
// before the farewell.
void CallEnd::EndOnLimit(std::string_view notice) {
  output_.ClearScreen(0);
  output_.Print(notice, {.foreground = 12}, {.row = kLimitNoticeRow},
                {.beep = true, .new_line = true, .centre = true});
  time_.Pause(kLimitNoticeShown);
  DeliverEvents();  // a hang-up meanwhile ends the call without the farewell
  Exit(Ending::kFarewell);
}

void CallEnd::SetPendingError(int code, int location) {
  if (code != 0) pending_errors_.push_back({code, location});
}

// Runs only between steps. An ending signal ends the call the way a hang-up does, so the drop
// file still goes back to the BBS.
void CallEnd::DeliverEvents() {
  // Once the call is ending, the ending releases the line itself; delivering the event again
  // would start a second ending inside the first.
  if (ending_) return;
  const bool signalled = platform_.waiter.SignalPending();
  const bool hung_up =
      carrier_watch_armed_ && !call_.LocalMode && platform_.line.CarrierGone();
  if (!signalled && !hung_up) return;
  CarrierLost();
}

}  // namespace door
