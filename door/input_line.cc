// Input: reading a line or a key from the caller and the sysop, with echo, word wrap and the
// time limits. The loop blocks in the waiter until input arrives or the next deadline any
// limit needs, then takes one caller byte and one local key per pass until both are drained.

#include "door/input_line.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "door/call_end.h"
#include "door/call_time.h"
#include "door/caller_screen.h"

namespace door {
namespace {

using std::chrono::seconds;

constexpr size_t kMaxWrappedPieces = 20;
// Keys closer together than this are one burst: refused ones get one beep, Ctrl-L and Ctrl-R
// one redraw.
constexpr auto kRefusedBurstGap = std::chrono::milliseconds(500);

// Ctrl-L and Ctrl-R, the keys a caller presses for a fresh copy of the screen.
bool IsRedrawKey(uint8_t key) { return key == 0x0C || key == 0x12; }

int64_t WholeSeconds(Duration duration) {
  return std::chrono::duration_cast<seconds>(duration).count();
}

}  // namespace

// What one Input call keeps while it runs.
struct InputLine::Field {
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

InputResult InputLine::Input(const InputRequest& request) {
  const int max_length = request.max_length;
  const int64_t timeout_seconds = request.time_out.count();
  const bool auto_enter = request.auto_enter;
  std::string& text = editing_;
  CallerLine& line = platform_.line;

  screen_.SetCursorVisible(true);
  text.clear();
  const TimePoint start = platform_.clock.Monotonic();
  last_activity_ = start;
  Field input{request.style.foreground, request.style.background, request.echo,
              terminal_.cursor_column, {}, 0};
  output_.Print(request.prompt, {request.prompt_style.foreground, request.prompt_style.background},
                request.place, {.markup = true});

  // "Greater than" in whole seconds: the input gives up once a full second more has gone.
  const TimePoint input_deadline =
      timeout_seconds == 0 ? TimePoint::max() : start + seconds(std::llabs(timeout_seconds) + 1);

  auto finish = [&] {
    if (no_line_end_once_) {
      no_line_end_once_ = false;
    } else {
      output_.NewLines(1);
    }
    std::string whole;
    for (const std::string& piece : input.wrapped) whole += piece;
    text = whole + text;
    return InputResult{InputEnd::kEntered, text};
  };
  // A key the request takes; the others are refused like keys past a full field.
  auto takes = [&](uint8_t key) {
    return request.keys.empty() || request.keys.find(static_cast<char>(key)) != std::string_view::npos;
  };
  auto full = [&] {
    const size_t typed = input.Typed(text);
    return (max_length > 0 && typed == static_cast<size_t>(max_length) && !auto_enter) ||
           typed >= kMaxTextLength;
  };

  for (;;) {
    end_.DeliverEvents();
    CheckTimeLimits();
    if (time_.TimeFieldsDue()) events_.status_due();  // it recomputes the time fields first
    if (line.CarrierGone()) {
      if (!call_.LocalMode) {
        if (!end_.InProgress()) end_.CarrierLost();
        text.clear();  // the run is already ending and nobody is left to type
        return InputResult{InputEnd::kCallEnded, {}};
      }
      // Nothing is sent to a line in local mode; a dead one would only keep waking the wait.
      line.CloseLine();
    }

    // One caller key (0 when none came) and one local key per pass. A key the caller's
    // terminal sends as a sequence is read whole and gives no key.
    uint8_t caller = 0;
    bool caller_came = false;
    if (!call_.LocalMode) {
      caller_came = ReadCallerBytes(platform_.clock.Monotonic());
      caller = caller_keys_.Next().value_or(0);
      caller_came = caller_came || caller != 0 || caller_keys_.HasKey();
      last_key_code_ = caller;
    } else if (line.ByteWaiting()) {
      line.PurgeInput();  // bytes nobody reads in local mode would keep waking the wait
    }
    const std::optional<std::string> local = platform_.console.ReadKey();
    const bool local_character = local && local->size() == 1;
    uint8_t local_byte = local_character ? static_cast<uint8_t>((*local)[0]) : 0;
    if (local_byte == 0x7f) local_byte = 8;  // DEL is Backspace on this side too
    bool local_typed = false;  // the local key was typing, not a sysop command

    if (RedrawKey(caller, platform_.clock.Monotonic())) {
      last_activity_ = platform_.clock.Monotonic();
    }
    if (caller == 8 || local_byte == 8) {
      RubOut(input);
      local_typed = local_byte == 8;
    }
    if (caller == 13 || local_byte == 13) {
      if (takes(13)) return finish();
      local_typed = local_typed || local_byte == 13;
      last_activity_ = platform_.clock.Monotonic();
      RefuseKey(input);
    } else if (caller >= 32 || local_byte >= 32) {
      local_typed = local_typed || local_byte >= 32;
      if (caller <= 126 && local_byte <= 126) {
        last_activity_ = platform_.clock.Monotonic();
        const uint8_t key = local_byte >= 32 ? local_byte : caller;
        if (full() || !takes(key)) {
          RefuseKey(input);
        } else {
          EchoCharacter(input, static_cast<char>(key));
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
        if (IsRedrawKey(*next) && RedrawDue(now)) break;
        const bool typing = (printable || *next == 13) && takes(*next);
        if (*next == 8 || (*next == 13 && typing) || (printable && typing && !refusing)) break;
        caller_keys_.Next();
        if (IsRedrawKey(*next)) last_redraw_key_ = now;
        refused = refused || printable || *next == 13;
      }
      if (refused) {
        last_activity_ = now;
        RefuseKey(input);
      }
    }

    if (local) {
      last_activity_ = platform_.clock.Monotonic();
      const int code = KeyCodeOf(*local);
      last_key_code_ = static_cast<int16_t>(code);
      if (events_.chat_active() && *local == "\x1b") return InputResult{InputEnd::kChatEnded, {}};
      if (!local_typed) events_.sysop_key(code);
    }

    if (events_.chat_active() && !platform_.console.Attached()) {
      // The sysop's terminal went away (closed, hung up): nobody is left to press Esc.
      return InputResult{InputEnd::kChatEnded, {}};
    }

    if (timeout_seconds != 0 && platform_.clock.Monotonic() >= input_deadline) {
      return InputResult{InputEnd::kTimedOut, {}};
    }

    if (!caller_came && !local) {
      output_.FlushOutput();
      const WakeReason reason = platform_.waiter.WaitUntil(NextInputDeadline(input_deadline), true);
      if (reason == WakeReason::kSignal && end_.InProgress()) {
        text.clear();  // the run is already ending
        return InputResult{InputEnd::kCallEnded, {}};
      }
    }
  }
}

// A burst is refused keys that follow each other without a pause, whatever is typed or rubbed
// out between them: a flood that mixes taken keys, rub-outs and refused keys beeps once.
void InputLine::RefuseKey(Field& input) {
  const TimePoint now = last_activity_;
  if (!input.refusing || now - input.last_refused >= kRefusedBurstGap) {
    output_.Print("", {.foreground = input.foreground, .background = input.background}, {},
                  {.beep = true});
  }
  input.refusing = true;
  input.last_refused = now;
}

bool InputLine::RedrawDue(TimePoint now) const {
  return !last_redraw_key_ || now - *last_redraw_key_ >= kRefusedBurstGap;
}

bool InputLine::RedrawKey(uint8_t key, TimePoint now) {
  if (!IsRedrawKey(key)) return false;
  if (RedrawDue(now)) output_.RedrawForCaller();
  last_redraw_key_ = now;
  return true;
}

bool InputLine::ReadCallerBytes(TimePoint now) {
  CallerLine& line = platform_.line;
  bool read = false;
  // A sequence is read whole when it is all there; the bound keeps a flood of sequence
  // bytes from holding the pass.
  for (int n = 0; n < 64 && !caller_keys_.HasKey(); ++n) {
    if (!line.ByteWaiting()) {
      caller_keys_.Expire(now);
      break;
    }
    const uint8_t byte = line.ReadByte();
    read = true;
    if (call_.UseFossil && byte == '*') continue;  // never arrives on the standard streams
    caller_keys_.Feed(byte, now);
  }
  return read;
}

void InputLine::PurgeCallerInput() {
  CallerLine& line = platform_.line;
  // What has arrived is read through first, so that a sequence cut by the purge is still
  // known by its start when the rest comes.
  for (int n = 0; n < 65536 && line.ByteWaiting(); ++n) {
    const uint8_t byte = line.ReadByte();
    if (call_.UseFossil && byte == '*') continue;
    caller_keys_.Feed(byte, platform_.clock.Monotonic());
  }
  line.PurgeInput();
  caller_keys_.DropKeys();
}

void InputLine::EchoCharacter(Field& input, char character) {
  std::string& text = editing_;
  const Style style{input.foreground, input.background};
  if (input.echo == Echo::kShown) output_.Print(std::string(1, character), style);
  text += character;
  if (terminal_.cursor_column < terminal_.columns) return;

  // Word wrap. After the twentieth piece the line no longer wraps: further characters go to
  // column 80, as on a line without blanks.
  const size_t blank = text.rfind(' ');
  if (blank == std::string::npos || input.wrapped.size() >= kMaxWrappedPieces) return;
  const size_t kept = blank + 1;
  const std::string tail = text.substr(kept);
  input.wrapped.push_back(text.substr(0, kept));
  input.wrapped_length += kept;
  const long long column = static_cast<long long>(terminal_.cursor_column) +
                           static_cast<long long>(kept) - static_cast<long long>(text.size());
  output_.PlaceCursor(terminal_.cursor_row, static_cast<int16_t>(std::max<long long>(1, column)));
  output_.Print(std::string(tail.size(), ' '), style, {}, {.new_line = true});
  output_.Print(tail, style);
  text = tail;
}

void InputLine::RubOut(Field& input) {
  std::string& text = editing_;
  // A blind input rubs nothing out: its characters were never shown, and the cells before
  // the cursor belong to the prompt.
  if (!text.empty()) {
    if (input.echo == Echo::kShown) {
      output_.RubOut({.foreground = input.foreground, .background = input.background});
    }
    text.pop_back();
    screen_.MoveCursor(terminal_.cursor_row, terminal_.cursor_column);
  }
  if (text.empty() && !input.wrapped.empty()) {
    text = input.wrapped.back();
    const size_t origin = input.wrapped.size() == 1 ? static_cast<size_t>(input.start_column) : 1;
    output_.PlaceCursor(terminal_.cursor_row - 1,
                        static_cast<int16_t>(std::min<size_t>(text.size() + origin, 32767)));
    output_.Print("", {.foreground = 15},
                  {.row = terminal_.cursor_row, .column = terminal_.cursor_column});
    input.wrapped.pop_back();
    input.wrapped_length = 0;
    for (const std::string& piece : input.wrapped) input.wrapped_length += piece.size();
  }
}

TimePoint InputLine::NextInputDeadline(TimePoint input_deadline) {
  const TimePoint now = platform_.clock.Monotonic();
  const TimePoint active = last_activity_;
  TimePoint deadline =
      std::min({input_deadline, time_.NextThirtySecondMark(), time_.TimeRunsOut()});
  if (const std::optional<TimePoint> held = caller_keys_.Deadline()) {
    deadline = std::min(deadline, *held);
  }
  deadline = std::min(deadline, active + seconds(time_.InactivityLimitSeconds() + 1));
  if (!(call_.LocalMode && call_.SpeedText == "LOCAL")) {
    const int64_t idle = WholeSeconds(now - active);
    if (CallTime::InRefreshWindow(idle)) return now;
    if (idle < 50)
      deadline = std::min(deadline, active + seconds(50));
    else if (idle < 110)
      deadline = std::min(deadline, active + seconds(110));
  }
  return deadline;
}

int InputLine::KeyCodeOf(std::string_view text) {
  const int low = text.size() > 0 ? static_cast<uint8_t>(text[0]) : 0;
  const int high = text.size() > 1 ? static_cast<uint8_t>(text[1]) : 0;
  return low + 256 * high;
}

void InputLine::FlushInput(InputSource source) {
  if (source != InputSource::kLocal) PurgeCallerInput();
  if (source != InputSource::kCaller) platform_.console.FlushKeys();
}

}  // namespace door
