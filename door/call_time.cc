// The call's time: minutes spent in the door from the monotonic clock (so neither midnight nor
// a clock set back changes them), minutes online and the minutes the caller has left; the
// limits that end a call, the line refresh of an idle one, and the kit's pauses.

#include "door/call_time.h"

#include <algorithm>
#include <chrono>

#include "door/call_end.h"
#include "door/caller_screen.h"
#include "door/line_failure.h"

namespace door {
namespace {

using std::chrono::seconds;

int64_t WholeSeconds(Duration duration) {
  return std::chrono::duration_cast<seconds>(duration).count();
}

// "Keyboard timeout after 5.0 minutes . . .": the minutes with a leading blank, the
// hundredths of a minute without; or the door's own text.
std::string KeyboardTimeoutText(const KitTexts& texts) {
  if (!texts.keyboard_timeout.empty()) return texts.keyboard_timeout;
  const int64_t limit = texts.inactivity_limit.count();
  return "Keyboard timeout after " + std::to_string(limit / 60) + "." +
         std::to_string(limit % 60 * 100 / 60) + " minutes . . .";
}

// Which 30-second mark of the wall clock a time falls in; any change means a mark has passed.
int64_t ThirtySecondMark(const WallTime& wall) {
  const int64_t day = (static_cast<int64_t>(wall.year) * 13 + wall.month) * 32 + wall.day;
  return day * (86400 / 30) + wall.SecondOfDay() / 30;
}

}  // namespace

bool CallTime::InRefreshWindow(int64_t idle) {
  return (idle >= 50 && idle <= 55) || (idle >= 110 && idle <= 115);
}

void CallTime::StartTimeAccounting() {
  start_time_ = platform_.clock.Monotonic();
  call_.StartMinute = platform_.clock.Now().MinuteOfDay();
}

bool CallTime::TimeFieldsDue() {
  return ThirtySecondMark(platform_.clock.Now()) != time_fields_mark_;
}

// The wall clock gives whole seconds, so the instant may fall up to a second after the mark,
// never before it.
TimePoint CallTime::NextThirtySecondMark() {
  const int32_t second = platform_.clock.Now().SecondOfDay();
  return platform_.clock.Monotonic() + std::chrono::seconds(30 - second % 30);
}

void CallTime::UpdateTimeFields() {
  const WallTime wall = platform_.clock.Now();
  time_fields_mark_ = ThirtySecondMark(wall);

  int64_t used = 0;
  if (start_time_ != TimePoint{}) {
    used =
        std::chrono::duration_cast<std::chrono::minutes>(platform_.clock.Monotonic() - start_time_)
            .count();
  }
  call_.MinutesUsed = static_cast<int32_t>(std::min<int64_t>(used, INT32_MAX));

  int32_t online = wall.MinuteOfDay() - call_.LogonMinute;
  if (online < 0) online += 1440;
  call_.MinutesOnline = online;

  if (call_.SecondsAllowed > 0) {
    const int64_t seconds_left = std::clamp<int64_t>(SecondsLeftNow(), 0, INT32_MAX);
    call_.SecondsLeft = static_cast<int32_t>(seconds_left);
    call_.MinutesLeft = static_cast<int32_t>(seconds_left / 60);
    return;
  }
  const int64_t left =
      static_cast<int64_t>(call_.MinutesAllowed) - call_.TimeAdjust - call_.MinutesUsed;
  call_.MinutesLeft = left < 1 ? 0 : static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
}

// The sysop's adjustments and the chat's time given back are whole minutes, on the seconds too.
int64_t CallTime::SecondsLeftNow() {
  int64_t elapsed = 0;
  if (start_time_ != TimePoint{}) {
    elapsed =
        std::chrono::floor<std::chrono::seconds>(platform_.clock.Monotonic() - start_time_).count();
  }
  return static_cast<int64_t>(call_.SecondsAllowed) - int64_t{call_.TimeAdjust} * 60 - elapsed;
}

TimePoint CallTime::TimeRunsOut() {
  if (call_.SecondsAllowed <= 0 || start_time_ == TimePoint{}) return TimePoint::max();
  const int64_t total = static_cast<int64_t>(call_.SecondsAllowed) - int64_t{call_.TimeAdjust} * 60;
  // Far beyond any call (an "unlimited" allowance): no deadline at all. Already gone: now.
  if (total > int64_t{10} * 365 * 86400) return TimePoint::max();
  if (total <= 0) return start_time_;
  return start_time_ + std::chrono::seconds(total);
}

// Where the drop file gave seconds, the call ends when they are gone and not before; the
// minutes alone end it with less than 2 of them left, as they are whole minutes of the clock.
bool CallTime::TimeExpired() {
  if (call_.SecondsAllowed > 0) return SecondsLeftNow() <= 0;
  return call_.MinutesLeft < 2;
}

void CallTime::CheckTimeLimits() {
  const TimePoint now = platform_.clock.Monotonic();
  if (terminal_.LastActivity == TimePoint{}) terminal_.LastActivity = now;
  const int64_t idle = WholeSeconds(now - terminal_.LastActivity);

  if (idle > InactivityLimitSeconds()) EndOnLimit(KeyboardTimeoutText(*texts_));
  if (TimeExpired()) EndOnLimit(texts_->time_expired);
  screen_.MoveCursor(terminal_.CursorRow, terminal_.CursorColumn);
  if (InRefreshWindow(idle) && !(call_.LocalMode && call_.SpeedText == "LOCAL")) {
    RefreshLine();
  }
}

// The BBS clears the screen as soon as the door has gone, so the notice gets a screen of its
// own (not over whatever the door had drawn where the cursor was) and stays there a while
// before the farewell.
void CallTime::EndOnLimit(std::string_view notice) {
  output_.ClearScreen(0);
  output_.Print(notice, {.foreground = 12}, {.row = kLimitNoticeRow},
                {.beep = true, .new_line = true, .centre = true});
  Pause(kLimitNoticeShown);
  end_.DeliverEvents();  // a hang-up meanwhile ends the call without the farewell
  end_.Exit(Ending::kFarewell);
}

// Re-initialises the caller's line the way Start opened it, without releasing it (closing
// a socket or a terminal would hang the caller up) and without dropping its input.
void CallTime::RefreshLine() {
  end_.SetCarrierWatch(false);
  Pause(PauseUnits{2});
  OpenRequest request = line_request_;
  request.use_fossil = call_.UseFossil;
  if (request.port == 0) request.port = call_.PortNumber;
  const uint16_t answer = OpenCallerLine(platform_.line, request);
  // A reopened line may have been reset under the caller's terminal.
  output_.ForgetCallerTerminal();
  if (request.use_fossil && answer != kFossilSignature) {
    output_.ClearScreen(0);
    output_.Print("Fossil driver not initialized!", {.foreground = 12, .blink = true}, {.row = 10},
                  {.new_line = true, .centre = true});
    Pause(PauseUnits{5});
  }
  if (platform_.line.SerialCarrierLost() && !end_.InProgress()) end_.CarrierLost();
  end_.SetCarrierWatch(true);
  call_.LocalMode = false;
}

// Wakes at once when the carrier goes or a signal arrives, so a hang-up never waits out a
// pause; the next step delivers the event. Input that arrives meanwhile is kept.
void CallTime::Pause(PauseUnits length) {
  if (length <= PauseUnits::zero()) return;
  const TimePoint deadline = platform_.clock.Monotonic() + length;
  output_.PresentLocal();
  output_.FlushOutput();
  while (platform_.clock.Monotonic() < deadline) {
    const WakeReason reason = platform_.waiter.WaitUntil(deadline, false);
    if (reason == WakeReason::kCarrierLost || reason == WakeReason::kSignal) return;
  }
}

void CallTime::PauseForLocalKey(Duration length) {
  const TimePoint deadline = platform_.clock.Monotonic() + length;
  output_.FlushOutput();
  bool wake_on_input = true;
  for (;;) {
    if (platform_.console.ReadKey()) return;
    if (platform_.clock.Monotonic() >= deadline) return;
    const WakeReason reason = platform_.waiter.WaitUntil(deadline, wake_on_input);
    if (reason == WakeReason::kCarrierLost || reason == WakeReason::kSignal) return;
    if (reason == WakeReason::kDeadline) continue;  // the loop checks the clock itself
    if (platform_.console.ReadKey()) return;
    // The caller typed, not the sysop: the caller's bytes stay buffered, so waking on input
    // again would return at once. The rest of the wait is a plain pause.
    wake_on_input = false;
  }
}

}  // namespace door
