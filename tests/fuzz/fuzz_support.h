#pragma once

// What the fuzz targets share: a scratch folder per fuzzing process, the fixtures of the test
// suite, and a cheap way to cut one input into pieces.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace vr_fuzz {

// A folder of its own for this process, made on first use. The run script points TMPDIR at a
// folder it removes afterwards, so nothing is left behind even when a target crashes.
inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "vr-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

inline std::filesystem::path Fixture(std::string_view name) {
  return std::filesystem::path(VR_SOURCE_DIR) / "tests/fixtures" / name;
}

inline std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void PutBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fixture read once and kept: the fuzz loop copies it back into place on every input.
class KeptFixture {
 public:
  explicit KeptFixture(std::string_view name) : bytes_(Bytes(Fixture(name))) {
    if (bytes_.empty()) std::abort();  // a missing fixture would fuzz nothing
  }
  void PutAt(const std::filesystem::path& path) const { PutBytes(path, bytes_); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// The input cut at every 0xFF byte: one input carries several pieces (lines typed at
// different waits, writes split at different places). A seed is written the same way.
inline std::vector<std::string_view> Pieces(std::string_view input) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    const size_t cut = input.find('\xff', start);
    if (cut == std::string_view::npos) {
      pieces.push_back(input.substr(start));
      return pieces;
    }
    pieces.push_back(input.substr(start, cut - start));
    start = cut + 1;
  }
}

// Stops the target with a report: libFuzzer keeps the input that broke a promise.
#define VR_FUZZ_CHECK(condition) \
  do {                           \
    if (!(condition)) __builtin_trap(); \
  } while (0)

}  // namespace vr_fuzz
