#pragma once

// The sysop's console: the status line and key help on rows 24 and 25 of the local screen,
// the sysop's keys (time and level, the switches, the shell, the chat, the display), and the
// terminal a remote call's sysop watches it on. Nothing a caller sends reaches it: the input
// hands over only keys of the local console. Owns whether the chat is running and whether
// the key help is shown.

#include <functional>
#include <map>
#include <string>

#include "door/call_record.h"
#include "door/environment.h"
#include "door/platform/platform.h"
#include "door/screen/screen_grid.h"
#include "door/terminal_state.h"

namespace door {

class CallEnd;
class CallTime;
class CallerScreen;
class InputLine;

class SysopConsole {
 public:
  // The chat and the shell talk to the caller through `output` and `input`; the time fields
  // come from `time`; F8 ends the call through `end`.
  SysopConsole(Platform& platform, CallRecord& record, const TerminalState& terminal,
               ScreenGrid& screen, CallerScreen& output, CallTime& time, InputLine& input,
               CallEnd& end)
      : platform_(platform),
        record_(record),
        call_(record.Info()),
        terminal_(terminal),
        screen_(screen),
        output_(output),
        time_(time),
        input_(input),
        end_(end) {}
  SysopConsole(const SysopConsole&) = delete;
  SysopConsole& operator=(const SysopConsole&) = delete;

  void DrawStatusLine();
  void ToggleSysopHelp();
  void HandleSysopKey(int key_code);
  // F9: turns the drawing on the sysop's terminal off or on; the grid keeps every write.
  void ToggleLocalDisplay();
  void SysopShell();
  void SysopChat();
  // Attaches the sysop's terminal named by DOOR_CONSOLE for a remote call, when it is set.
  // Returns an empty text, or why no terminal was attached (the device is the caller's line,
  // or it could not be opened) for the error log; the call goes on either way.
  std::string AttachSysopConsole(const Environment& environment);

  // The chat is running: Esc at the local keyboard ends the input it reads with.
  bool ChatActive() const { return chat_active_; }
  // The key help is on rows 24-25 in place of the status line.
  bool HelpShown() const { return help_shown_; }
  // For a test of the input alone: as if a chat were running.
  void SetChatActive(bool active) { chat_active_ = active; }
  // A door's own sysop key (a KeyCodeOf code): it comes before the kit's meaning of the key,
  // which it takes over. An empty action gives the key back to the kit.
  void SetDoorKey(int key_code, std::function<void()> action) {
    if (action) {
      door_keys_[key_code] = std::move(action);
    } else {
      door_keys_.erase(key_code);
    }
  }

 private:
  // Runs a chat or a shell (`interlude`) over the call: what the caller saw and was typing is
  // kept aside, and given back after her Enter.
  void KeptAside(const std::function<void()>& interlude);

  Platform& platform_;
  CallRecord& record_;
  const CallInfo& call_;
  const TerminalState& terminal_;
  ScreenGrid& screen_;
  CallerScreen& output_;
  CallTime& time_;
  InputLine& input_;
  CallEnd& end_;
  bool chat_active_ = false;
  bool help_shown_ = false;
  std::map<int, std::function<void()>> door_keys_;  // the door's own sysop keys
};

}  // namespace door
