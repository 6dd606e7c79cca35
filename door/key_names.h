#pragma once

// The names of the keys terminals send as escape sequences.

#include <string_view>

#include "door/keys_face.h"

namespace door {

// The key a whole sequence (from its ESC to its final byte) stands for; kCharacter for one
// that names none of the door's keys (the keypad's 5, VT220's Do, F13 and above).
KeyName SequenceKeyName(std::string_view sequence);

}  // namespace door
