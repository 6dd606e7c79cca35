// The input's checks between keys: the keyboard's inactivity limit and the caller's time,
// which end the call, and the refresh of the caller's line while she idles.

#include <chrono>
#include <string>

#include "door/call_end.h"
#include "door/call_time.h"
#include "door/caller_screen.h"
#include "door/input_line.h"
#include "door/line_failure.h"

namespace door {
namespace {

int64_t WholeSeconds(Duration duration) {
  return std::chrono::duration_cast<std::chrono::seconds>(duration).count();
}

// "Keyboard timeout after 5.0 minutes . . .": the minutes with a leading blank, the
// hundredths of a minute without; or the door's own text.
std::string KeyboardTimeoutText(const KitTexts& texts) {
  if (!texts.keyboard_timeout.empty()) return texts.keyboard_timeout;
  const int64_t limit = texts.inactivity_limit.count();
  return "Keyboard timeout after " + std::to_string(limit / 60) + "." +
         std::to_string(limit % 60 * 100 / 60) + " minutes . . .";
}

}  // namespace

void InputLine::CheckTimeLimits() {
  const TimePoint now = platform_.clock.Monotonic();
  if (last_activity_ == TimePoint{}) last_activity_ = now;
  const int64_t idle = WholeSeconds(now - last_activity_);

  if (idle > time_.InactivityLimitSeconds()) end_.EndOnLimit(KeyboardTimeoutText(time_.Texts()));
  if (time_.TimeExpired()) end_.EndOnLimit(time_.Texts().time_expired);
  screen_.MoveCursor(terminal_.cursor_row, terminal_.cursor_column);
  if (CallTime::InRefreshWindow(idle) && !(call_.LocalMode && call_.SpeedText == "LOCAL")) {
    RefreshLine();
  }
}

// Re-initialises the caller's line the way Start opened it, without releasing it (closing
// a socket or a terminal would hang the caller up) and without dropping its input.
void InputLine::RefreshLine() {
  end_.SetCarrierWatch(false);
  time_.Pause(PauseUnits{2});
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
    time_.Pause(PauseUnits{5});
  }
  if (platform_.line.CarrierGone() && !end_.InProgress()) end_.CarrierLost();
  end_.SetCarrierWatch(true);
  record_.LineCarriesCaller();
}

}  // namespace door
