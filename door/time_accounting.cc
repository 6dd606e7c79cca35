#include "door/door.h"

// Stub: time accounting is being built.
namespace door {
void Door::UpdateTimeFields() {}
}  // namespace door
