#pragma once

// Display files: a bulletin or a menu picture shown to the caller as it is stored, NAME.ANS
// to an ANSI caller and NAME.ASC to the others, page by page with a "more" prompt. A file's
// SAUCE record and everything after the DOS end-of-file byte are not shown. The bytes are the
// PC's (CP437); a UTF-8 caller's line turns them into UTF-8 as all the kit's output.

#include <string>
#include <string_view>

#include "door/call_info.h"
#include "door/face.h"
#include "door/platform/platform.h"
#include "door/terminal_state.h"

namespace door {

class CallerScreen;
class InputLine;
class ScreenSizing;

// The part of a file that is shown: before the DOS end-of-file byte (26), without a SAUCE
// record (and its comment block) at the end.
std::string_view ShownPart(std::string_view file);

class DisplayFiles {
 public:
  DisplayFiles(Platform& platform, const CallInfo& call, const TerminalState& terminal,
               CallerScreen& output, InputLine& input, ScreenSizing& sizing)
      : platform_(platform), call_(call), terminal_(terminal), output_(output), input_(input),
        sizing_(sizing) {}
  DisplayFiles(const DisplayFiles&) = delete;
  DisplayFiles& operator=(const DisplayFiles&) = delete;

  DisplayEnd Show(std::string_view name, const DisplayOptions& options);

 private:
  // The "more" prompt and the caller's answer to it.
  enum class More { kNextPage, kNoMoreStops, kStop, kCallEnded };
  More AskMore(const DisplayOptions& options);

  Platform& platform_;
  const CallInfo& call_;
  const TerminalState& terminal_;
  CallerScreen& output_;
  InputLine& input_;
  ScreenSizing& sizing_;
};

}  // namespace door
