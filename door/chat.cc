// The sysop's chat: both sides type into one shared line until the sysop presses Esc. The
// caller gets the chat's minutes back.
#include <chrono>
#include <string>

#include "door/call_time.h"
#include "door/caller_screen.h"
#include "door/input_line.h"
#include "door/sysop_console.h"
#include "door/sysop_screen.h"

namespace door {
namespace {

// Whole minutes on a minute clock that starts when the door did, so that the minutes given
// back for a chat are exactly the minutes the chat added to MinutesUsed. The monotonic clock
// keeps counting across midnight, where minutes of the day would fall back to 0.
int64_t MinuteMark(TimePoint start, TimePoint now) {
  return std::chrono::floor<std::chrono::minutes>(now - start).count();
}

}  // namespace

void SysopConsole::SysopChat() {
  KeptAside([&] {
    // The sysop must see the chat, even with the display turned off.
    const bool saved_display = call_.LocalDisplay;
    if (!saved_display) {
      record_.SetLocalDisplay(true);
      platform_.console.Invalidate();
    }
    output_.ClearScreen(0);
    output_.Print("Sysop CHAT active at " + HourMinuteText(platform_.clock.Now()),
                  {.foreground = 15}, {}, {.new_line = true});
    const int64_t start_mark = MinuteMark(time_.StartTime(), platform_.clock.Monotonic());

    chat_active_ = true;
    output_.PlaceCursor(3, 1);
    for (;;) {
      screen_.MoveCursor(terminal_.cursor_row, terminal_.cursor_column);
      output_.PresentLocal();
      const InputEnd end =
          input_.Input({.style = {.foreground = 10}, .prompt_style = {.foreground = 0}}).end;
      if (end == InputEnd::kChatEnded) break;
    }

    output_.NewLines(2);
    output_.Print("Sysop CHAT ended at " + HourMinuteText(platform_.clock.Now()),
                  {.foreground = 15}, {}, {.new_line = true});
    const int64_t end_mark = MinuteMark(time_.StartTime(), platform_.clock.Monotonic());
    record_.GiveBackMinutes(static_cast<int32_t>(end_mark - start_mark));
    DrawStatusLine();

    chat_active_ = false;
    record_.SetLocalDisplay(saved_display);
    if (saved_display == 0) ShowBlankScreen(platform_.console);
  });
}

}  // namespace door
