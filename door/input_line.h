#pragma once

// The input line: reading a line or a key from the caller and the sysop, with echo, word
// wrap, rub-out and the time-out; the caller's bytes decoded into keys (kept across inputs,
// so a key's sequence cut between two reads is still one key); terminal detection and the
// pause prompts. Owns the caller-key decoder and the prompts' request that the next input
// end without its line end.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/call_info.h"
#include "door/caller_keys.h"
#include "door/face.h"
#include "door/keys_face.h"
#include "door/platform/platform.h"
#include "door/screen/screen_grid.h"
#include "door/terminal_state.h"

namespace door {

class CallEnd;
class CallTime;
class CallerScreen;
class SysopConsole;

class InputLine {
 public:
  // `console` takes the sysop's keys; `time` checks the limits between keys; `end` is told
  // of a lost carrier.
  InputLine(Platform& platform, CallInfo& call, TerminalState& terminal, ScreenGrid& screen,
            CallerScreen& output, CallTime& time, SysopConsole& console, CallEnd& end)
      : platform_(platform),
        call_(call),
        terminal_(terminal),
        screen_(screen),
        output_(output),
        time_(time),
        console_(console),
        end_(end) {}
  InputLine(const InputLine&) = delete;
  InputLine& operator=(const InputLine&) = delete;

  // Reads a line or a key; the kit's own copy of the text is TerminalState::InputText.
  InputResult Input(const InputRequest& request);
  static int KeyCodeOf(std::string_view text);
  void FlushInput(InputSource source);
  // Drops the caller's keys and bytes not yet read (a half-read sequence stays known).
  void PurgeCallerInput();
  // The next input ends without its line end (the prompts' own inputs, which clear the row).
  void SkipNextLineEnd(bool skip) { no_line_end_once_ = skip; }
  bool SkipsNextLineEnd() const { return no_line_end_once_; }

  // Reads one key (door/key_input.cc): a named key or a character, the caller's or the
  // sysop's; 0 is no time-out. The limits, the carrier and the sysop's keys work as in Input.
  KeyRead ReadKey(std::chrono::milliseconds time_out);
  // Whether a key is waiting, without waiting for one.
  bool KeyWaiting();

  // Terminal detection and prompts.
  void DetectAnsi();
  InputResult PressEnter();
  InputResult PressEnterOrExit();

 private:
  // What one Input call keeps while it runs.
  struct Field;
  void EchoCharacter(Field& field, char character);
  void RubOut(Field& field);
  // A key the field has no room for: one beep for a burst of them, not one each.
  void RefuseKey(Field& field);
  // Ctrl-L and Ctrl-R redraw the caller's screen: once for a burst of them, so a flood (or a
  // line echoing) never makes a redraw of each. True when the key was one of them.
  bool RedrawKey(uint8_t key, TimePoint now);
  bool RedrawDue(TimePoint now) const;
  // Reads the caller's bytes until one completes a key or none is waiting (a bounded
  // number), taking them as arrived at `now`; true when a byte was read. The key, if any,
  // waits in caller_keys_.
  bool ReadCallerBytes(TimePoint now);
  // One pass of a wait's checks before a key is taken: the call's events, the limits, the
  // status line and the carrier. False when the call is ending and nobody is left to type.
  bool KeepWaiting();
  // The caller's next key as ReadKey gives it, when one is whole.
  std::optional<Key> CallerKey(TimePoint now);
  // The deadline Input's wait must wake by: the next check any time limit needs.
  TimePoint NextInputDeadline(TimePoint input_deadline);

  Platform& platform_;
  CallInfo& call_;
  TerminalState& terminal_;
  ScreenGrid& screen_;
  CallerScreen& output_;
  CallTime& time_;
  SysopConsole& console_;
  CallEnd& end_;
  CallerKeyDecoder caller_keys_;  // the caller's bytes as keys, across inputs
  bool no_line_end_once_ = false;  // the next input ends without a line end (a pause prompt's)
  std::optional<TimePoint> last_redraw_key_;  // when Ctrl-L or Ctrl-R last came, across inputs
};

}  // namespace door
