#pragma once

#include <cstddef>
#include <cstdint>

// What the players file can hold, which the rules respect: the rules below the records take
// them from here, and the record's layout is built of them.
namespace game {

// The most a seven-character number field holds; gold and experience stop growing there so
// that a larger number is never cut to its first seven digits.
inline constexpr int64_t kMostPoints = 9'999'999;

// A level is stored in ten characters: "Swordswomen" is kept as "Swordswome".
inline constexpr size_t kStoredLevelWidth = 10;

}  // namespace game
