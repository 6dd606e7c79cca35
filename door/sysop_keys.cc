#include "door/door.h"

// Stub: the sysop's keys are being built.
namespace door {
void Door::HandleSysopKey(int) {}
void Door::SysopShell() {}
void Door::SysopChat() {}
void Door::SaveLocalScreen(SavedScreen&) const {}
void Door::RepaintScreen(const SavedScreen&) {}
void Door::AttachSysopConsole(const Environment&) {}
}  // namespace door
