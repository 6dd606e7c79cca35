#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace game {

// One fixed-width text field of a record file: left-justified, blank-padded, cut at the width.
// It holds raw bytes, so any byte a damaged file carries is kept as it is.
template <size_t N>
struct FixedText {
  std::array<char, N> bytes;

  FixedText() { bytes.fill(' '); }
  explicit FixedText(std::string_view text) { Set(text); }

  void Set(std::string_view text) {
    bytes.fill(' ');
    std::copy_n(text.begin(), std::min(text.size(), N), bytes.begin());
  }
  // The whole field, trailing blanks kept.
  std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
  // The same bytes in place, for comparisons that keep nothing.
  std::string_view View() const { return std::string_view(bytes.data(), N); }
  static constexpr size_t kWidth = N;
};

}  // namespace game
