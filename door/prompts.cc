// Terminal detection and the pause prompts between screens.

#include <chrono>
#include <string>

#include "door/call_end.h"
#include "door/call_time.h"
#include "door/caller_screen.h"
#include "door/input_line.h"

namespace door {
namespace {

// About two seconds, as long as a pause of two PauseUnits.
constexpr auto kAnswerWait = std::chrono::milliseconds(1977);
// Once the "[" of an answer is in, the rest of it follows within this.
constexpr auto kAnswerTail = std::chrono::milliseconds(100);

}  // namespace

// Asks the terminal for its cursor position. Each attempt returns as soon as the answer is
// complete (its final "R", or a short while after its "["); any "[" counts as an answer.
void InputLine::DetectAnsi() {
  if (call_.LocalMode) {
    record_.SetAnsi();
    return;
  }
  CallerLine& line = platform_.line;
  for (int attempt = 0; attempt < 2; ++attempt) {
    PurgeCallerInput();
    output_.SendToCaller("\x1b[6n");
    output_.FlushOutput();
    end_.DeliverEvents();
    TimePoint deadline = platform_.clock.Monotonic() + kAnswerWait;
    bool answered = false;
    bool wake_on_input = true;
    for (;;) {
      bool complete = false;
      while (line.ByteWaiting()) {
        const uint8_t byte = line.ReadByte();
        if (byte == '[' && !answered) {
          answered = true;
          deadline = std::min(deadline, platform_.clock.Monotonic() + kAnswerTail);
        } else if (byte == 'R' && answered) {
          complete = true;
          break;
        }
      }
      if (complete || platform_.clock.Monotonic() >= deadline) break;
      output_.FlushOutput();
      const WakeReason reason = platform_.waiter.WaitUntil(deadline, wake_on_input);
      if (reason == WakeReason::kCarrierLost || reason == WakeReason::kSignal) {
        end_.DeliverEvents();
        return;
      }
      // Woken by a local key, which is left for the next input: wait out the rest blind.
      if (reason == WakeReason::kInput && !line.ByteWaiting()) wake_on_input = false;
    }
    if (answered) {
      record_.SetAnsi();
      PurgeCallerInput();
      return;
    }
  }
}

// What tells the two pause prompts apart.
struct InputLine::PausePrompt {
  const std::string& ansi_text;   // centred on the last row, in light red
  const std::string& plain_text;  // on a fresh line, in white
  bool plain_line_end;            // the plain prompt ends its line
  // The last row is cleared before the prompt even when the cursor is on it.
  bool clear_on_last_row;
  InputRequest request;
};

// The cursor is remembered before the last row is cleared, and a plain terminal gets no
// clearing (it has no sequence for it): otherwise the clear would move the tracked cursor to
// the last row, the listing would go on from there, and a plain prompt would not start on a
// fresh line.
InputResult InputLine::AskPause(const PausePrompt& prompt) {
  if (terminal_.cursor_row == terminal_.rows) output_.NewLines(1);
  const int16_t row = terminal_.cursor_row;
  const int16_t column = terminal_.cursor_column;
  if (call_.AnsiGraphics && (prompt.clear_on_last_row || terminal_.cursor_row != terminal_.rows)) {
    output_.ClearToEndOfLine(terminal_.rows, 1, 0);
  }
  if (call_.AnsiGraphics) {
    output_.Print(prompt.ansi_text, {.foreground = 12}, {.row = terminal_.rows, .column = 1},
                  {.centre = true, .markup = true});
  } else {
    if (terminal_.cursor_row < terminal_.rows) output_.NewLines(1);
    output_.Print(prompt.plain_text, {.foreground = 15}, {}, {.new_line = prompt.plain_line_end});
  }
  no_line_end_once_ = true;
  InputResult result = Input(prompt.request);
  if (call_.AnsiGraphics) {
    output_.ClearToEndOfLine(terminal_.rows, 1, 0);
    output_.PlaceCursor(row, column);
  }
  return result;
}

InputResult InputLine::PressEnter() {
  return AskPause({.ansi_text = time_.Texts().press_enter,
                   .plain_text = time_.Texts().press_enter_plain,
                   .plain_line_end = false,
                   .clear_on_last_row = true,
                   .request = {.max_length = 80,
                               .style = {.foreground = 0},
                               .prompt_style = {.foreground = 11},
                               .echo = Echo::kHidden}});
}

InputResult InputLine::PressEnterOrExit() {
  return AskPause({.ansi_text = time_.Texts().press_enter_or_exit,
                   .plain_text = time_.Texts().press_enter_or_exit_plain,
                   .plain_line_end = true,
                   .clear_on_last_row = false,
                   .request = {.max_length = 1,
                               .style = {.foreground = 10},
                               .auto_enter = true,
                               .prompt_style = {.foreground = 11},
                               .echo = Echo::kHidden}});
}

}  // namespace door
