// The kit object: the call's records and the parts, joined when it is made (see door.h).
#include "door/door.h"

namespace door {

Door::Door(Platform platform) : platform_(platform) {
  time_.UseTexts(texts_);
}

Door::~Door() = default;

void Door::SetProduct(std::string name, std::string version) {
  record_.SetProduct(std::move(name), std::move(version));
}

}  // namespace door
