#include "door/door.h"

// Stub: the sysop's status line is being built.
namespace door {
void Door::DrawStatusLine() { UpdateTimeFields(); }
void Door::ToggleSysopHelp() {}
}  // namespace door
