#pragma once

#include <array>
#include <cstdint>

namespace door {

// The kit's own 8 x 8 character shapes for codes 0-127, for the large letters drawn on the
// local screen. Row 0 is the top; in each row bit 7 is the leftmost cell. Codes without a
// shape (and every code from 128 up) are blank.
const std::array<uint8_t, 8>& Glyph8x8(uint8_t code);

}  // namespace door
