#pragma once

// The input line: reading a line or a key from the caller and the sysop, with echo, word
// wrap, rub-out and the time-out; the caller's bytes decoded into keys (kept across inputs,
// so a key's sequence cut between two reads is still one key); terminal detection and the
// pause prompts; the limits' checks between keys and the refresh of an idle line. Owns the
// caller-key decoder, the line being typed, the prompts' request that the next input end
// without its line end, and the request the caller's line was opened with.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "door/call_record.h"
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

// What the input tells the sysop's console above it, between keys.
struct InputEvents {
  // A 30-second mark has passed: the status line is drawn again (with the time fields).
  std::function<void()> status_due;
  // A key at the local console that was not typing (a KeyCodeOf code).
  std::function<void(int key_code)> sysop_key;
  // Whether the chat is running: Esc at the local keyboard then ends the input.
  std::function<bool()> chat_active;
};

class InputLine {
 public:
  // `time` gives the limits; `end` is told of a lost carrier and ends the call on a limit.
  InputLine(Platform& platform, CallRecord& record, const TerminalState& terminal,
            ScreenGrid& screen, CallerScreen& output, CallTime& time, CallEnd& end,
            InputEvents events)
      : platform_(platform),
        record_(record),
        call_(record.Info()),
        terminal_(terminal),
        screen_(screen),
        output_(output),
        time_(time),
        end_(end),
        events_(std::move(events)) {}
  InputLine(const InputLine&) = delete;
  InputLine& operator=(const InputLine&) = delete;

  // Reads a line or a key.
  InputResult Input(const InputRequest& request);
  // The line as it stands while an input runs (a chat or a shell that interrupts it, and
  // tests, read it).
  const std::string& Editing() const { return editing_; }
  // A chat or a shell that interrupts an input keeps its line aside while it reads its own,
  // and gives it back before the interrupted input goes on.
  std::string SetLineAside() { return std::exchange(editing_, {}); }
  void PutLineBack(std::string line) { editing_ = std::move(line); }
  // The last key read (a KeyCodeOf code; 0 when a pass brought none from the caller).
  int16_t LastKeyCode() const { return last_key_code_; }
  // The caller's idle time counts from here: start-up, and a wait that was not hers (the
  // sysop's shell), set it.
  void NoteActivity(TimePoint when) { last_activity_ = when; }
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

  // The checks between keys (door/input_checks.cc): the inactivity limit, the caller's time,
  // and the line refresh while the caller idles.
  void CheckTimeLimits();
  // What start-up opened the caller's line with; the line refresh reopens with the same.
  void SetLineRequest(const OpenRequest& request) { line_request_ = request; }
  // The caller's terminal wants UTF-8 (its keys come as UTF-8 too).
  bool Utf8Caller() const { return line_request_.utf8_output; }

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
  // Re-initialises the caller's line the way start-up opened it.
  void RefreshLine();
  // One of the pause prompts: the prompt on the last row, its one-key or one-line answer,
  // the row cleared and the cursor back (door/prompts.cc).
  struct PausePrompt;
  InputResult AskPause(const PausePrompt& prompt);

  Platform& platform_;
  CallRecord& record_;
  const CallInfo& call_;
  const TerminalState& terminal_;
  ScreenGrid& screen_;
  CallerScreen& output_;
  CallTime& time_;
  CallEnd& end_;
  InputEvents events_;
  OpenRequest line_request_{};
  std::string editing_;           // the line being typed; at most kMaxTextLength bytes
  TimePoint last_activity_{};     // monotonic time of the last keystroke
  int16_t last_key_code_ = 0;
  CallerKeyDecoder caller_keys_;  // the caller's bytes as keys, across inputs
  bool no_line_end_once_ = false;  // the next input ends without a line end (a pause prompt's)
  std::optional<TimePoint> last_redraw_key_;  // when Ctrl-L or Ctrl-R last came, across inputs
};

}  // namespace door
