// The bytes a sysop's terminal sends for its keys, in pieces arriving 0-140 ms apart (the
// first byte of a piece says how long after the last), through the key decoder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "door/platform/terminal_keys.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void CheckKey(const std::string& key) {
  // One byte, or 0 and a scan code.
  VR_FUZZ_CHECK(key.size() == 1 || (key.size() == 2 && key[0] == '\0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string_view> pieces =
      vr_fuzz::Pieces(std::string_view(reinterpret_cast<const char*>(data), size));
  door::TerminalKeyDecoder decoder;
  door::TimePoint now{std::chrono::seconds(1000)};
  for (std::string_view piece : pieces) {
    if (!piece.empty()) {
      now += std::chrono::milliseconds(20 * (static_cast<uint8_t>(piece[0]) % 8));
      piece.remove_prefix(1);
    }
    decoder.Feed(piece, now);
    while (auto key = decoder.Next(now)) CheckKey(*key);
    if (auto deadline = decoder.Deadline()) VR_FUZZ_CHECK(*deadline > now || decoder.HasKey(now));
  }
  // Once the wait for a held Esc has passed, everything held comes out.
  now += door::TerminalKeyDecoder::kEscapeWait + std::chrono::milliseconds(1);
  for (int i = 0; i < 64; ++i) {
    auto key = decoder.Next(now);
    if (!key) break;
    CheckKey(*key);
  }
  VR_FUZZ_CHECK(!decoder.HasKey(now));
  return 0;
}
