#include "door/door.h"

#include "door/run_end.h"
#include "door/sysop_screen.h"

namespace door {

Door::Door(Platform platform) : platform_(platform) {}

Door::~Door() = default;

void Door::SetProduct(std::string name, std::string version) {
  call_.ProductName = std::move(name);
  call_.ProductVersion = std::move(version);
}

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
  if (call_.AnsiGraphics != -1) {
    // Plain text goes as it is; and whatever it did to the terminal is not followed.
    wire_.Forget();
    platform_.line.SerialSendText(bytes);
    return;
  }
  wire_out_.clear();
  wire_.Encode(bytes, wire_out_);
  if (!wire_out_.empty()) platform_.line.SerialSendText(wire_out_);
}

void Door::FlushOutput() {
  if (call_.LocalMode == 0 && call_.AnsiGraphics == -1) {
    wire_out_.clear();
    wire_.Settle(wire_out_);
    if (!wire_out_.empty()) platform_.line.SerialSendText(wire_out_);
  }
  platform_.line.SerialFlush();
}

void Door::PresentLocal() {
  if (call_.LocalDisplay == -1 && platform_.console.Attached()) {
    ShowLocalScreen(platform_.console, screen_);
  }
}

}  // namespace door
