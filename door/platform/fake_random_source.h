#pragma once

#include <cstdint>

#include "door/platform/random_source.h"

namespace door {

// Random bytes for tests: the same sequence on every run, each fill going on from the last (so
// two keys made from one source differ), or a failure when the test asks for one.
class FakeRandomSource : public RandomSource {
 public:
  bool Fill(unsigned char* bytes, size_t size) override {
    if (fails) return false;
    for (size_t i = 0; i < size; ++i) {
      state_ = state_ * 6364136223846793005u + 1442695040888963407u;
      bytes[i] = static_cast<unsigned char>(state_ >> 56);
    }
    return true;
  }
  bool fails = false;

 private:
  uint64_t state_ = 1;
};

}  // namespace door
