#include "door/door.h"

// Stub: input is being built.
namespace door {
void Door::DoorInput(int, int32_t, int, int, int, std::string_view, int, int, int, int, int) {}
void Door::CheckTimeLimits() {}
int32_t Door::ClockSeconds() { return platform_.clock.Now().SecondOfDay(); }
int Door::KeyCodeOf(std::string_view text) {
  int low = text.size() > 0 ? static_cast<uint8_t>(text[0]) : 0;
  int high = text.size() > 1 ? static_cast<uint8_t>(text[1]) : 0;
  return low + 256 * high;
}
void Door::Delay(int) {}
void Door::FlushInput(int) {}
void Door::LocalBackspace(int16_t&, int16_t&) {}
}  // namespace door
