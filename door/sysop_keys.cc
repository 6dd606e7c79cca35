// The sysop's keys. Input hands over only keys of the local console, never the caller's
// bytes, so nothing a caller sends can reach the shell or the chat.
#include <algorithm>
#include <cstdint>

#include "door/call_end.h"
#include "door/sysop_console.h"
#include "door/sysop_screen.h"

namespace door {
namespace {

// Key codes as KeyCodeOf gives them: scan code x 256 for the extended keys.
enum SysopKey : int {
  kKeyHome = 0x4700,
  kKeyUp = 0x4800,
  kKeyLeft = 0x4B00,
  kKeyRight = 0x4D00,
  kKeyDown = 0x5000,
  kKeyF3 = 0x3D00,
  kKeyF4 = 0x3E00,
  kKeyF5 = 0x3F00,
  kKeyF7 = 0x4100,
  kKeyF8 = 0x4200,
  kKeyF9 = 0x4300,
  kKeyF10 = 0x4400,
  kKeyAltX = 0x2D00,
  kKeyAltN = 0x3100,
};

}  // namespace

void SysopConsole::HandleSysopKey(int key_code) {
  if (const auto door_key = door_keys_.find(key_code); door_key != door_keys_.end()) {
    const std::function<void()> action = door_key->second;  // the action may change the keys
    action();
    return;
  }
  const bool pcboard = call_.BbsKind == kBbsPcboardSys || call_.BbsKind == kBbsUsersSys;
  // A switch changes, then the help is drawn afresh so the sysop sees the new mark.
  auto toggle_and_show_help = [this](CallRecord::Switch flag) {
    record_.Toggle(flag);
    help_shown_ = false;
    ToggleSysopHelp();
  };
  // The next-call flag takes the key's letter, or goes back to blank when it had it.
  auto toggle_next_flag = [this](const char* letter) {
    record_.ToggleNextFlag(letter);
    if (call_.LocalDisplay) DrawStatusLine();
  };
  switch (key_code) {
    case kKeyUp: record_.AdjustTime(-5); DrawStatusLine(); break;
    case kKeyDown: record_.AdjustTime(5); DrawStatusLine(); break;
    case kKeyLeft: record_.StepSecurityLevel(-1); DrawStatusLine(); break;
    case kKeyRight: record_.StepSecurityLevel(1); DrawStatusLine(); break;
    case kKeyHome: ToggleSysopHelp(); break;
    case kKeyF3: toggle_and_show_help(CallRecord::Switch::kPrinter); break;
    case kKeyF4: toggle_and_show_help(CallRecord::Switch::kPageBell); break;
    case kKeyF7: toggle_and_show_help(CallRecord::Switch::kCallerAlarm); break;
    case kKeyF5: SysopShell(); break;
    case kKeyF8:
      end_.Exit(Ending::kFarewell);  // does not return
    case kKeyF9: ToggleLocalDisplay(); break;
    case kKeyF10:
      if (!chat_active_) SysopChat();
      break;
    case kKeyAltX:
      if (pcboard) toggle_next_flag("X");
      break;
    case kKeyAltN:
      if (pcboard) toggle_next_flag("N");
      break;
    default:
      break;  // Esc ends a chat inside Input; every other key means nothing here
  }
}

void SysopConsole::ToggleLocalDisplay() {
  if (!call_.LocalDisplay) {
    record_.SetLocalDisplay(true);
    // The terminal showed a blank screen meanwhile; the grid holds what the caller has now.
    platform_.console.Invalidate();
    DrawStatusLine();
    return;
  }
  record_.SetLocalDisplay(false);
  ShowBlankScreen(platform_.console);
}

}  // namespace door
