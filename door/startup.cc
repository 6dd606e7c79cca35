#include "door/door.h"

// Stub: start-up is being built.
namespace door {
void Door::DoorInit(const std::vector<std::string>&, const Environment&) {}
void Door::CheckDropFile(const std::filesystem::path&, int) {}
}  // namespace door
