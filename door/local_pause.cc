#include "door/door.h"

namespace door {

void Door::PauseForLocalKey(Duration length) {
  const TimePoint deadline = platform_.clock.Monotonic() + length;
  FlushOutput();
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

void Door::LocalPrint(int row, int column, std::string_view text, uint8_t attribute) {
  if (row > 0 || column > 0) {
    screen_.MoveCursor(row > 0 ? row : screen_.CursorRow(),
                       column > 0 ? column : screen_.CursorColumn());
  }
  screen_.SetAttribute(attribute);
  screen_.Write(text);
}

void Door::LocalBeep() { screen_.Write("\a"); }

void Door::ShowBigError(std::string_view message, int row, int column, uint8_t attribute) {
  LocalBeep();
  screen_.SetAttribute(PackAttribute(7, 0));
  screen_.ClearWindow();
  DrawBigText("ERROR!", "#", 8, 20, PackAttribute(31, 4));
  LocalPrint(row, column, message, attribute);
  PresentLocal();
}

}  // namespace door
