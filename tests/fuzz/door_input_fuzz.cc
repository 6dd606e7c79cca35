// The caller's byte stream into DoorInput: any bytes, typed in pieces at the kit's waits.
// The first piece sets the input: its first byte the longest line, its second the echo, the
// automatic Enter and the time-out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/caller_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string_view> pieces =
      vr_fuzz::Pieces(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string_view settings = pieces[0];
  const uint8_t length_byte = settings.size() > 0 ? static_cast<uint8_t>(settings[0]) : 20;
  const uint8_t flags = settings.size() > 1 ? static_cast<uint8_t>(settings[1]) : 0;
  const int max_length = length_byte >= 250 ? 32767 : 1 + length_byte % 90;
  const int echo = (flags & 1) != 0 ? 1 : 0;
  const int auto_enter = (flags & 2) != 0 ? 1 : 0;
  const int32_t timeouts[] = {0, 5, -5, 300};
  const int32_t timeout = timeouts[(flags >> 2) & 3];

  vr_fuzz::CallerHarness harness;
  for (size_t i = 1; i < pieces.size(); ++i) harness.platform.waiter.CallerTypes(std::string(pieces[i]));
  harness.door.Run([&] {
    for (int line = 0; line < 64; ++line) {
      if (harness.platform.waiter.ScriptDone() && !harness.platform.line.HasBufferedInput()) break;
      harness.door.DoorInput(max_length, timeout, 7, 0, auto_enter, "> ", 14, 0, 0, 0, echo);
      // The line fits its length, unless it is the time-out's "-1".
      const std::string& text = harness.door.Terminal().InputText;
      VR_FUZZ_CHECK(text.size() <= static_cast<size_t>(max_length) || text == "-1");
      harness.CheckNoSysopKeyReached();
    }
  });
  harness.CheckNoSysopKeyReached();
  return 0;
}
