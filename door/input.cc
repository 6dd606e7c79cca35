// Input: reading a line or a key from the caller and the sysop, with echo, word wrap and the
// time limits. The loop blocks in the waiter until input arrives or the next deadline any
// limit needs, then takes one caller byte and one local key per pass until both are drained.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "door/door.h"

namespace door {
namespace {

using std::chrono::seconds;

constexpr int kInactivityLimitSeconds = 300;
constexpr size_t kMaxWrappedPieces = 20;
// Refused keys closer together than this are one burst, with one beep.
constexpr auto kRefusedBurstGap = std::chrono::milliseconds(500);
int64_t WholeSeconds(Duration duration) {
  return std::chrono::duration_cast<seconds>(duration).count();
}

// "Keyboard timeout after 5.0 minutes . . .": the minutes with a leading blank, the
// hundredths of a minute without.
std::string KeyboardTimeoutText() {
  return "Keyboard timeout after " + std::to_string(kInactivityLimitSeconds / 60) + "." +
         std::to_string(kInactivityLimitSeconds % 60 * 100 / 60) + " minutes . . .";
}

bool InRefreshWindow(int64_t idle) {
  return (idle >= 50 && idle <= 55) || (idle >= 110 && idle <= 115);
}

}  // namespace

// What one Input call keeps while it runs.
struct Door::InputLine {
  int foreground;
  int background;
  Echo echo;
  int start_column;                  // the cursor column before the prompt
  std::vector<std::string> wrapped;  // pieces moved off by word wrap, oldest first
  size_t wrapped_length = 0;
  bool refusing = false;             // in a burst of refused keys, already beeped for
  TimePoint last_refused{};

  size_t Typed(const std::string& text) const { return text.size() + wrapped_length; }
};

InputResult Door::Input(const InputRequest& request) {
  const int max_length = request.max_length;
  const int64_t timeout_seconds = request.time_out.count();
  const bool auto_enter = request.auto_enter;
  std::string& text = terminal_.InputText;
  SerialDriver& line = platform_.line;

  screen_.SetCursorVisible(true);
  text.clear();
  const TimePoint start = platform_.clock.Monotonic();
  terminal_.LastActivity = start;
  InputLine input{request.style.foreground, request.style.background, request.echo,
                  terminal_.CursorColumn, {}, 0};
  Print(request.prompt, {request.prompt_style.foreground, request.prompt_style.background},
        request.place, {.markup = true});

  // "Greater than" in whole seconds: the input gives up once a full second more has gone.
  const TimePoint input_deadline =
      timeout_seconds == 0 ? TimePoint::max() : start + seconds(std::llabs(timeout_seconds) + 1);

  auto finish = [&] {
    if (terminal_.NoNewlineOnce != 0) {
      terminal_.NoNewlineOnce = 0;
    } else {
      NewLines(1);
    }
    std::string whole;
    for (const std::string& piece : input.wrapped) whole += piece;
    text = whole + text;
    return InputResult{InputEnd::kEntered, text};
  };
  auto full = [&] {
    const size_t typed = input.Typed(text);
    return (max_length > 0 && typed == static_cast<size_t>(max_length) && !auto_enter) ||
           typed >= kMaxTextLength;
  };

  for (;;) {
    DeliverEvents();
    CheckTimeLimits();
    if (TimeFieldsDue()) DrawStatusLine();  // it recomputes the time fields first
    if (line.SerialCarrierLost()) {
      if (call_.LocalMode == 0) {
        if (!ending_) CarrierLost();
        text.clear();  // the run is already ending and nobody is left to type
        return InputResult{InputEnd::kCallEnded, {}};
      }
      // Nothing is sent to a line in local mode; a dead one would only keep waking the wait.
      line.SerialClose();
    }

    // One caller key (0 when none came) and one local key per pass. A key the caller's
    // terminal sends as a sequence is read whole and gives no key.
    uint8_t caller = 0;
    bool caller_came = false;
    if (call_.LocalMode == 0) {
      caller_came = ReadCallerBytes(platform_.clock.Monotonic());
      caller = caller_keys_.Next().value_or(0);
      caller_came = caller_came || caller != 0 || caller_keys_.HasKey();
      terminal_.LastKeyCode = caller;
    } else if (line.SerialCharWaiting()) {
      line.SerialPurgeInput();  // bytes nobody reads in local mode would keep waking the wait
    }
    const std::optional<std::string> local = platform_.console.ReadKey();
    const bool local_character = local && local->size() == 1;
    uint8_t local_byte = local_character ? static_cast<uint8_t>((*local)[0]) : 0;
    if (local_byte == 0x7f) local_byte = 8;  // DEL is Backspace on this side too
    bool local_typed = false;  // the local key was typing, not a sysop command

    if (caller == 8 || local_byte == 8) {
      input.refusing = false;
      RubOut(input);
      local_typed = local_byte == 8;
    }
    if (caller == 13 || local_byte == 13) return finish();
    if (caller >= 32 || local_byte >= 32) {
      local_typed = local_typed || local_byte >= 32;
      if (caller <= 126 && local_byte <= 126) {
        terminal_.LastActivity = platform_.clock.Monotonic();
        if (full()) {
          RefuseKey(input);
        } else {
          input.refusing = false;
          EchoCharacter(input, static_cast<char>(local_byte >= 32 ? local_byte : caller));
          if (max_length > 0 && auto_enter &&
              input.Typed(text) >= static_cast<size_t>(max_length)) {
            return finish();
          }
        }
      }
    }

    // The caller's keys that change nothing now (refused by the full field, or meaning
    // nothing) are taken in a tight loop, a bounded number, so that a flood of them costs the
    // door little; anything else is left for the next pass.
    if (!local && caller != 0 && caller != 8) {
      const TimePoint now = platform_.clock.Monotonic();
      const bool refusing = full();
      bool refused = false;
      for (int n = 0; n < 4096; ++n) {
        const std::optional<uint8_t> next = caller_keys_.Peek();
        if (!next) {
          if (!ReadCallerBytes(now)) break;
          continue;
        }
        const bool printable = *next >= 32 && *next <= 126;
        if (*next == 8 || *next == 13 || (printable && !refusing)) break;
        caller_keys_.Next();
        refused = refused || printable;
      }
      if (refused) {
        terminal_.LastActivity = now;
        RefuseKey(input);
      }
    }

    if (local) {
      terminal_.LastActivity = platform_.clock.Monotonic();
      const int code = KeyCodeOf(*local);
      terminal_.LastKeyCode = static_cast<int16_t>(code);
      if (terminal_.ChatActive != 0 && *local == "\x1b") {
        text = "\x1b";
        return InputResult{InputEnd::kChatEnded, {}};
      }
      if (!local_typed) HandleSysopKey(code);
    }

    if (terminal_.ChatActive != 0 && !platform_.console.Attached()) {
      // The sysop's terminal went away (closed, hung up): nobody is left to press Esc.
      text = "\x1b";
      return InputResult{InputEnd::kChatEnded, {}};
    }

    if (timeout_seconds != 0 && platform_.clock.Monotonic() >= input_deadline) {
      text = "-1";
      return InputResult{InputEnd::kTimedOut, {}};
    }

    if (!caller_came && !local) {
      PresentLocal();
      FlushOutput();
      const WakeReason reason = platform_.waiter.WaitUntil(NextInputDeadline(input_deadline), true);
      if (reason == WakeReason::kSignal && ending_) {
        text.clear();  // the run is already ending
        return InputResult{InputEnd::kCallEnded, {}};
      }
    }
  }
}

// A burst is refused keys that follow each other without a pause; typing anything the field
// takes, or a rub-out, ends it.
void Door::RefuseKey(InputLine& input) {
  const TimePoint now = terminal_.LastActivity;
  if (!input.refusing || now - input.last_refused >= kRefusedBurstGap) {
    Print("", {.foreground = input.foreground, .background = input.background}, {}, {.beep = true});
  }
  input.refusing = true;
  input.last_refused = now;
}

bool Door::ReadCallerBytes(TimePoint now) {
  SerialDriver& line = platform_.line;
  bool read = false;
  // A sequence is read whole when it is all there; the bound keeps a flood of sequence
  // bytes from holding the pass.
  for (int n = 0; n < 64 && !caller_keys_.HasKey(); ++n) {
    if (!line.SerialCharWaiting()) {
      caller_keys_.Expire(now);
      break;
    }
    const uint8_t byte = line.SerialReadChar();
    read = true;
    if (call_.UseFossil == 1 && byte == '*') continue;  // never arrives on the standard streams
    caller_keys_.Feed(byte, now);
  }
  return read;
}

void Door::PurgeCallerInput() {
  SerialDriver& line = platform_.line;
  // What has arrived is read through first, so that a sequence cut by the purge is still
  // known by its start when the rest comes.
  for (int n = 0; n < 65536 && line.SerialCharWaiting(); ++n) {
    const uint8_t byte = line.SerialReadChar();
    if (call_.UseFossil == 1 && byte == '*') continue;
    caller_keys_.Feed(byte, platform_.clock.Monotonic());
  }
  line.SerialPurgeInput();
  caller_keys_.DropKeys();
}

void Door::EchoCharacter(InputLine& input, char character) {
  std::string& text = terminal_.InputText;
  const Style style{input.foreground, input.background};
  if (input.echo == Echo::kShown) Print(std::string(1, character), style);
  text += character;
  if (terminal_.CursorColumn < kScreenColumns) return;

  // Word wrap. After the twentieth piece the line no longer wraps: further characters go to
  // column 80, as on a line without blanks.
  const size_t blank = text.rfind(' ');
  if (blank == std::string::npos || input.wrapped.size() >= kMaxWrappedPieces) return;
  const size_t kept = blank + 1;
  const std::string tail = text.substr(kept);
  input.wrapped.push_back(text.substr(0, kept));
  input.wrapped_length += kept;
  terminal_.CursorColumn = static_cast<int16_t>(std::max<long long>(
      1, static_cast<long long>(terminal_.CursorColumn) + static_cast<long long>(kept) -
             static_cast<long long>(text.size())));
  Print(std::string(tail.size(), ' '), style, {}, {.new_line = true});
  Print(tail, style);
  text = tail;
}

void Door::RubOut(InputLine& input) {
  std::string& text = terminal_.InputText;
  // A blind input rubs nothing out: its characters were never shown, and the cells before
  // the cursor belong to the prompt.
  if (!text.empty()) {
    if (input.echo == Echo::kShown) {
      LocalBackspace(terminal_.CursorRow, terminal_.CursorColumn);
      SendToCaller("\b \b");
    }
    text.pop_back();
    screen_.MoveCursor(terminal_.CursorRow, terminal_.CursorColumn);
  }
  if (text.empty() && !input.wrapped.empty()) {
    text = input.wrapped.back();
    const size_t origin = input.wrapped.size() == 1 ? static_cast<size_t>(input.start_column) : 1;
    terminal_.CursorColumn = static_cast<int16_t>(std::min<size_t>(text.size() + origin, 32767));
    terminal_.CursorRow = static_cast<int16_t>(terminal_.CursorRow - 1);
    Print("", {.foreground = 15}, {.row = terminal_.CursorRow, .column = terminal_.CursorColumn});
    input.wrapped.pop_back();
    input.wrapped_length = 0;
    for (const std::string& piece : input.wrapped) input.wrapped_length += piece.size();
  }
}

TimePoint Door::NextInputDeadline(TimePoint input_deadline) {
  const TimePoint now = platform_.clock.Monotonic();
  const TimePoint active = terminal_.LastActivity;
  TimePoint deadline = std::min({input_deadline, NextThirtySecondMark(), TimeRunsOut()});
  if (const std::optional<TimePoint> held = caller_keys_.Deadline()) {
    deadline = std::min(deadline, *held);
  }
  deadline = std::min(deadline, active + seconds(kInactivityLimitSeconds + 1));
  if (!(call_.LocalMode == 1 && call_.SpeedText == "LOCAL")) {
    const int64_t idle = WholeSeconds(now - active);
    if (InRefreshWindow(idle)) return now;
    if (idle < 50) deadline = std::min(deadline, active + seconds(50));
    else if (idle < 110) deadline = std::min(deadline, active + seconds(110));
  }
  return deadline;
}

void Door::CheckTimeLimits() {
  const TimePoint now = platform_.clock.Monotonic();
  if (terminal_.LastActivity == TimePoint{}) terminal_.LastActivity = now;
  const int64_t idle = WholeSeconds(now - terminal_.LastActivity);

  if (idle > kInactivityLimitSeconds) {
    NewLines(2);
    Print(KeyboardTimeoutText(), {.foreground = 12}, {},
          {.beep = true, .new_line = true, .centre = true});
    Pause(PauseUnits{3});
    Exit(Ending::kFarewell);
  }
  if (TimeExpired()) {
    NewLines(1);
    Print("Sorry, but your time has expired!", {.foreground = 12}, {},
          {.beep = true, .new_line = true, .centre = true});
    Exit(Ending::kFarewell);
  }
  screen_.MoveCursor(terminal_.CursorRow, terminal_.CursorColumn);
  if (InRefreshWindow(idle) && !(call_.LocalMode == 1 && call_.SpeedText == "LOCAL")) {
    RefreshLine();
  }
}

// Re-initialises the caller's line the way Start opened it, without releasing it (closing
// a socket or a terminal would hang the caller up) and without dropping its input.
void Door::RefreshLine() {
  carrier_watch_armed_ = false;
  Pause(PauseUnits{2});
  OpenRequest request = line_request_;
  request.use_fossil = call_.UseFossil == 1;
  if (request.port == 0) request.port = call_.PortNumber;
  const uint16_t answer = platform_.line.SerialOpen(request);
  wire_.Forget();  // a reopened line may have been reset under the caller's terminal
  if (request.use_fossil && answer != kFossilSignature) {
    ClearScreen(0);
    Print("Fossil driver not initialized!", {.foreground = 12, .blink = true}, {.row = 10},
          {.new_line = true, .centre = true});
    Pause(PauseUnits{5});
  }
  if (platform_.line.SerialCarrierLost() && !ending_) CarrierLost();
  carrier_watch_armed_ = true;
  call_.LocalMode = 0;
}

int Door::KeyCodeOf(std::string_view text) {
  const int low = text.size() > 0 ? static_cast<uint8_t>(text[0]) : 0;
  const int high = text.size() > 1 ? static_cast<uint8_t>(text[1]) : 0;
  return low + 256 * high;
}

// Wakes at once when the carrier goes or a signal arrives, so a hang-up never waits out a
// pause; the next step delivers the event. Input that arrives meanwhile is kept.
void Door::Pause(PauseUnits length) {
  if (length <= PauseUnits::zero()) return;
  const TimePoint deadline = platform_.clock.Monotonic() + length;
  PresentLocal();
  FlushOutput();
  while (platform_.clock.Monotonic() < deadline) {
    const WakeReason reason = platform_.waiter.WaitUntil(deadline, false);
    if (reason == WakeReason::kCarrierLost || reason == WakeReason::kSignal) return;
  }
}

void Door::FlushInput(InputSource source) {
  if (source != InputSource::kLocal) PurgeCallerInput();
  if (source != InputSource::kCaller) platform_.console.FlushKeys();
}

void Door::LocalBackspace(int16_t& row, int16_t& column) {
  int r = std::clamp<int>(row, 1, kTextWindowRows);
  int c = std::clamp<int>(column, 1, kScreenColumns);
  if (c > 1) {
    --c;
  } else if (r > 1) {
    --r;
    c = kScreenColumns;
  }
  Cell cell = screen_.At(r, c);
  cell.character = ' ';
  screen_.Put(r, c, cell);
  screen_.MoveCursor(r, c);
  row = static_cast<int16_t>(r);
  column = static_cast<int16_t>(c);
}

}  // namespace door
