// The caller's terminal answering the ANSI detection with any bytes: the first piece answers
// the first cursor-position request, the second the next one; the rest are typed afterwards
// at a prompt, which must see none of the answers' leftovers that the detection purged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/caller_harness.h"
#include "tests/support/door_access.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string_view> pieces =
      vr_fuzz::Pieces(std::string_view(reinterpret_cast<const char*>(data), size));
  vr_fuzz::CallerHarness harness;
  door::DoorAccess(harness.door).Call().AnsiGraphics = false;
  size_t asked = 0;
  harness.platform.line.on_send = [&](std::string_view sent) {
    if (sent.find("\x1b[6n") == std::string_view::npos) return;
    if (asked < pieces.size() && asked < 2) harness.platform.line.Receive(std::string(pieces[asked]));
    ++asked;
  };
  for (size_t i = 2; i < pieces.size(); ++i) harness.platform.waiter.CallerTypes(std::string(pieces[i]));
  harness.door.Run([&] {
    harness.door.DetectAnsi();
    VR_FUZZ_CHECK(asked <= 2);
    harness.door.Input({.max_length = 40,
                        .time_out = std::chrono::seconds(5),
                        .style = {.foreground = 7},
                        .prompt_style = {.foreground = 14}});
    harness.CheckNoSysopKeyReached();
  });
  harness.CheckNoSysopKeyReached();
  return 0;
}
