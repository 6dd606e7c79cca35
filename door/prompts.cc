#include "door/door.h"

// Stub: prompts are being built.
namespace door {
void Door::DetectAnsi() {}
void Door::PressEnter() {}
void Door::PressEnterOrExit() {}
}  // namespace door
