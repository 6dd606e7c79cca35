#pragma once

#include "door/platform/random_source.h"

namespace door {

// The kernel's random source (getrandom(2)), which blocks only until it is first seeded.
class PosixRandomSource : public RandomSource {
 public:
  bool Fill(unsigned char* bytes, size_t size) override;
};

}  // namespace door
