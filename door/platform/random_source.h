#pragma once

#include <cstddef>

namespace door {

// Unpredictable bytes from the system, for secrets (a league's signing key).
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Fills `size` bytes; false when the system could not give them all (nothing is then to be
  // taken from `bytes`).
  virtual bool Fill(unsigned char* bytes, size_t size) = 0;
};

}  // namespace door
