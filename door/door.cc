#include "door/door.h"

#include "door/run_end.h"
#include "door/sysop_screen.h"

namespace door {

Door::Door(Platform platform) : platform_(platform) {}

Door::~Door() = default;

// Runs only between steps. An ending signal ends the call the way a hang-up does, so the drop
// file still goes back to the BBS.
void Door::DeliverEvents() {
  // Once the call is ending, the ending releases the line itself; delivering the event again
  // would start a second ending inside the first.
  if (ending_) return;
  const bool signalled = platform_.waiter.SignalPending();
  const bool hung_up =
      carrier_watch_armed_ && call_.LocalMode == 0 && platform_.line.SerialCarrierLost();
  if (!signalled && !hung_up) return;
  CarrierLost();
}

void Door::SendToCaller(std::string_view bytes) {
  if (call_.LocalMode != 0 || bytes.empty()) return;
  platform_.line.SerialSendText(bytes);
}

void Door::PresentLocal() {
  if (call_.LocalDisplay == -1 && platform_.console.Attached()) {
    ShowLocalScreen(platform_.console, screen_);
  }
}

}  // namespace door
