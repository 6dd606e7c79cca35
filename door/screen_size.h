#pragma once

// The caller's screen size: what the drop file or the terminal says of it, and the part of it
// a door chose to write in (TerminalState's rows and columns). Owns what the terminal answered
// and whether the caller's terminal holds a scroll region of the door's.

#include "door/call_info.h"
#include "door/face.h"
#include "door/platform/platform.h"
#include "door/terminal_state.h"

namespace door {

class CallEnd;
class CallerScreen;
class InputLine;

class ScreenSizing {
 public:
  ScreenSizing(Platform& platform, const CallInfo& call, const TerminalState& terminal,
               CallerScreen& output, InputLine& input, CallEnd& end)
      : platform_(platform), call_(call), terminal_(terminal), output_(output), input_(input),
        end_(end) {}
  ScreenSizing(const ScreenSizing&) = delete;
  ScreenSizing& operator=(const ScreenSizing&) = delete;

  ScreenSize CallerSize() const;
  ScreenSize Detect();
  void Set(ScreenSize size);
  ScreenSize InUse() const { return {terminal_.rows, terminal_.columns}; }

  // The largest size a door may set.
  static constexpr int kMostRows = 255;
  static constexpr int kMostColumns = 255;

 private:
  Platform& platform_;
  const CallInfo& call_;
  const TerminalState& terminal_;
  CallerScreen& output_;
  InputLine& input_;
  CallEnd& end_;
  ScreenSize answered_;         // what the terminal answered, when it did
};

}  // namespace door
