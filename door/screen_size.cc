// The caller's screen size: the drop file's page length, the terminal's answer, and the size a
// door sets.

#include "door/screen_size.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "door/call_end.h"
#include "door/caller_screen.h"
#include "door/input_line.h"

namespace door {
namespace {

// As long as the ANSI detection waits for its answer.
constexpr auto kAnswerWait = std::chrono::milliseconds(1977);
// A page length below this is a pause setting, not a screen (some BBSes keep 0 or 1 there).
constexpr int kFewestRows = 10;

// The answer ESC [ row ; column R, read from the bytes so far; false until it is whole.
bool ParseReport(const std::string& bytes, ScreenSize& size) {
  const size_t start = bytes.rfind("\x1b[");
  if (start == std::string::npos) return false;
  int values[2] = {0, 0};
  int index = 0;
  for (size_t i = start + 2; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c >= '0' && c <= '9') {
      values[index] = std::min(values[index] * 10 + (c - '0'), 9999);
    } else if (c == ';' && index == 0) {
      index = 1;
    } else if (c == 'R' && index == 1) {
      size = {values[0], values[1]};
      return size.rows > 0 && size.columns > 0;
    } else {
      return false;
    }
  }
  return false;
}

}  // namespace

ScreenSize ScreenSizing::CallerSize() const {
  if (answered_.rows > 0) return answered_;
  ScreenSize size;
  if (call_.PageLength >= kFewestRows) size.rows = std::min<int>(call_.PageLength, kMostRows);
  return size;
}

ScreenSize ScreenSizing::Detect() {
  if (call_.LocalMode || !call_.AnsiGraphics) return CallerSize();
  CallerLine& line = platform_.line;
  input_.PurgeCallerInput();
  // The cursor is kept (ESC 7, ESC 8) around the move to the far corner and the question.
  output_.SendToCaller("\x1b" "7\x1b[999;999H\x1b[6n\x1b" "8");
  output_.ForgetCallerTerminal();
  output_.FlushOutput();
  end_.DeliverEvents();
  const TimePoint deadline = platform_.clock.Monotonic() + kAnswerWait;
  std::string bytes;
  ScreenSize size;
  for (;;) {
    bool whole = false;
    while (!whole && line.ByteWaiting() && bytes.size() < 64) {
      bytes += static_cast<char>(line.ReadByte());
      whole = ParseReport(bytes, size);
    }
    if (whole || bytes.size() >= 64 || platform_.clock.Monotonic() >= deadline) break;
    const WakeReason reason = platform_.waiter.WaitUntil(deadline, true);
    if (reason == WakeReason::kCarrierLost || reason == WakeReason::kSignal) {
      end_.DeliverEvents();
      return CallerSize();
    }
    if (reason == WakeReason::kInput && !line.ByteWaiting()) {
      // A local key, left for the next input: the rest of the wait goes by without it.
      platform_.waiter.WaitUntil(deadline, false);
    }
  }
  if (size.rows > 0) {
    answered_ = {std::min(size.rows, kMostRows), std::min(size.columns, kMostColumns)};
  }
  return CallerSize();
}

void ScreenSizing::Set(ScreenSize size) {
  const ScreenSize caller = CallerSize();
  int rows = size.rows > 0 ? size.rows : (caller.rows > 0 ? caller.rows : 24);
  int columns = size.columns > 0 ? size.columns : (caller.columns > 0 ? caller.columns : 80);
  rows = std::clamp(rows, 1, kMostRows);
  columns = std::clamp(columns, 1, kMostColumns);
  output_.UseTextArea(rows, columns);
  if (call_.LocalMode || !call_.AnsiGraphics) return;
  // Fewer rows than the terminal has: only the door's rows scroll. Setting or clearing the
  // region homes the terminal's cursor, so it is put back where the door has it.
  const bool region = caller.rows > rows;
  if (!region) {
    output_.ResetScrollRegion();
    return;
  }
  output_.SetScrollRegion(rows);
}

}  // namespace door
