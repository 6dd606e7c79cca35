#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "door/record_bytes.h"

// The typed fields of a binary drop-file record. Every field is an array of bytes, so a
// record built of them has no padding: its size and its fields' offsets are the file's.
namespace door::dropfiles {

// Text of N bytes, blank-padded.
template <size_t N>
struct TextField {
  std::array<char, N> bytes;

  std::string Get() const { return std::string(bytes.data(), N); }
  // Left-justified, padded with blanks and cut to the width.
  void Set(std::string_view text) {
    bytes.fill(' ');
    std::memcpy(bytes.data(), text.data(), text.size() < N ? text.size() : N);
  }
  // Puts a text only when it differs from what the bytes say read the field's way, so that a
  // field the door did not change keeps every byte (its NULs, its leading blanks).
  template <typename Decode>
  void SetUnlessSame(std::string_view text, Decode decode) {
    if (decode(Get()) != text) Set(text);
  }
};

// A 16-bit little-endian signed integer.
struct WordField {
  std::array<uint8_t, 2> bytes;

  int16_t Get() const { return static_cast<int16_t>(Unsigned()); }
  uint16_t Unsigned() const { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }
  // Keeps the value's low 16 bits.
  void Set(int64_t value) {
    const auto low = static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFF);
    bytes = {static_cast<uint8_t>(low & 0xFF), static_cast<uint8_t>(low >> 8)};
  }
};

// A 32-bit little-endian signed integer.
struct DwordField {
  std::array<uint8_t, 4> bytes;

  int32_t Get() const {
    const uint32_t value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                           (static_cast<uint32_t>(bytes[2]) << 16) |
                           (static_cast<uint32_t>(bytes[3]) << 24);
    return static_cast<int32_t>(value);
  }
  void Set(int64_t value) {
    const auto low = static_cast<uint32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFF);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>((low >> (8 * i)) & 0xFF);
  }
};

// One byte used as its code, 0-255.
struct ByteField {
  uint8_t value;

  int Get() const { return value; }
  void Set(int code) { value = static_cast<uint8_t>(code); }
};

// Bytes the kit does not interpret; they travel from the reader to the writer untouched.
template <size_t N>
struct Unused {
  std::array<char, N> bytes;
};

// Whole records go to and from bytes by the kit's one copy (door/record_bytes.h).
using door::BytesOf;
using door::RecordFromBytes;

}  // namespace door::dropfiles
