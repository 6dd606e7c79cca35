#include "door/door.h"
#include "door/run_end.h"

// Stub: the end of the call is being built.
namespace door {
void Door::DoorExit(std::string_view) { throw RunEnded(0); }
void Door::CarrierLost() { DoorExit("N"); }
void Door::ErrorStop(int, int) { throw RunEnded(0); }
void Door::SetPendingError(int code, int location) {
  pending_error_code_ = code;
  pending_error_location_ = location;
}
}  // namespace door
