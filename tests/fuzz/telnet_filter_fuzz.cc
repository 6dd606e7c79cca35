// What a caller on a raw telnet socket sends, through the telnet filter in reads of the size
// the first byte gives (1-16 bytes, so commands are cut everywhere); and any text without a
// CR escaped for the way out must come back as itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "door/platform/telnet_filter.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t read_size = input.empty() ? 1 : 1 + static_cast<uint8_t>(input[0]) % 16;
  door::TelnetFilter filter;
  size_t out = 0;
  for (size_t at = 0; at < input.size(); at += read_size) {
    out += filter.Filter(input.substr(at, read_size)).size();
  }
  VR_FUZZ_CHECK(out <= input.size());
  VR_FUZZ_CHECK(filter.WindowColumns() >= 0 && filter.WindowRows() >= 0);

  if (input.find('\r') == std::string_view::npos) {
    door::TelnetFilter fresh;
    VR_FUZZ_CHECK(fresh.Filter(door::TelnetFilter::EscapeOutput(input)) == input);
  }
  return 0;
}
