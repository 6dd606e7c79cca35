// The caller's byte stream into Input: any bytes, typed in pieces at the kit's waits.
// The first piece sets the input: its first byte the longest line, its second the echo, the
// automatic Enter and the time-out. The same bytes go through the caller's key decoder cut
// in three ways, which must give the same keys.
#include <cstddef>
#include <cstdint>
#include <string>

#include "door/caller_keys.h"
#include "tests/fuzz/caller_harness.h"

namespace {

// The keys of the pieces, each arriving `gap` after the one before, the line quiet at the end.
std::string KeysOf(const std::vector<std::string_view>& pieces, door::Duration gap) {
  door::CallerKeyDecoder decoder;
  door::TimePoint now{};
  std::string keys;
  for (const std::string_view piece : pieces) {
    if (piece.empty()) continue;  // no bytes: no time between the pieces either side
    now += gap;
    decoder.Expire(now);
    for (const char byte : piece) {
      decoder.Feed(static_cast<uint8_t>(byte), now);
      while (auto key = decoder.Next()) keys += static_cast<char>(*key);
    }
  }
  decoder.Expire(now + door::CallerKeyDecoder::kSequenceWait);
  while (auto key = decoder.Next()) keys += static_cast<char>(*key);
  return keys;
}

// However a slow line cuts the bytes, within the wait they are the same keys.
void CheckCutsGiveTheSameKeys(const std::vector<std::string_view>& pieces) {
  std::string whole;
  for (size_t i = 1; i < pieces.size(); ++i) whole += pieces[i];
  std::vector<std::string_view> bytes;
  for (size_t i = 0; i < whole.size(); ++i) bytes.push_back(std::string_view(whole).substr(i, 1));
  const door::Duration within = door::CallerKeyDecoder::kSequenceWait - std::chrono::milliseconds(1);
  const std::string keys = KeysOf({whole}, within);
  VR_FUZZ_CHECK(KeysOf(bytes, within) == keys);
  VR_FUZZ_CHECK(KeysOf({pieces.begin() + 1, pieces.end()}, within) == keys);
  // No key is a DEL or a LF: they are Backspace and Enter.
  VR_FUZZ_CHECK(keys.find('\x7f') == std::string::npos && keys.find('\n') == std::string::npos);
}

}  // namespace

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

  CheckCutsGiveTheSameKeys(pieces);

  vr_fuzz::CallerHarness harness;
  for (size_t i = 1; i < pieces.size(); ++i) harness.platform.waiter.CallerTypes(std::string(pieces[i]));
  harness.door.Run([&] {
    for (int line = 0; line < 64; ++line) {
      if (harness.platform.waiter.ScriptDone() && !harness.platform.line.HasBufferedInput()) break;
      const door::InputResult typed =
          harness.door.Input({.max_length = max_length,
                              .time_out = std::chrono::seconds(timeout),
                              .style = {.foreground = 7},
                              .auto_enter = auto_enter == 1,
                              .prompt = "> ",
                              .prompt_style = {.foreground = 14},
                              .echo = echo == 1 ? door::Echo::kShown : door::Echo::kHidden});
      // The line fits its length (a time-out returns no text).
      const std::string& text = typed.text;
      VR_FUZZ_CHECK(text.size() <= static_cast<size_t>(max_length));
      // Only text was typed into it: no control byte, DEL or byte of a key's sequence.
      for (const char c : text) VR_FUZZ_CHECK(c >= 32 && c <= 126);
      harness.CheckNoSysopKeyReached();
    }
  });
  harness.CheckNoSysopKeyReached();
  return 0;
}
