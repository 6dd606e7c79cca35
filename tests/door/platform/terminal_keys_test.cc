#include "door/platform/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace door {
namespace {

std::string X(int scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

// Every key the decoder gives for a byte stream, in one text, after the wait has passed.
std::string KeysOf(const std::vector<std::string>& reads) {
  TerminalKeyDecoder decoder;
  const TimePoint start{};
  for (const std::string& bytes : reads) decoder.Feed(bytes, start);
  std::string keys;
  while (auto key = decoder.Next(start + TerminalKeyDecoder::kEscapeWait)) keys += *key + "|";
  return keys;
}

TEST(TerminalKeys, DecodesTheKeysOfXtermAndTheLinuxConsole) {
  struct Case {
    std::string bytes;
    std::string keys;
  };
  const std::vector<Case> cases = {
      {"aZ1 ~", "a|Z|1| |~|"},
      {"\r", "\r|"}, {"\n", "\r|"}, {"\x7f", "\b|"}, {"\b", "\b|"}, {std::string(1, '\0'), ""},
      {"\x1b[A", X(0x48) + "|"}, {"\x1b[B", X(0x50) + "|"}, {"\x1b[D", X(0x4B) + "|"},
      {"\x1b[C", X(0x4D) + "|"}, {"\x1b[H", X(0x47) + "|"}, {"\x1b[1~", X(0x47) + "|"},
      {"\x1bOA", X(0x48) + "|"}, {"\x1bOH", X(0x47) + "|"}, {"\x1b[1;5A", X(0x48) + "|"},
      // F1-F10: xterm, the vt100 keypad form, rxvt, the Linux console.
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", X(0x3B) + "|" + X(0x3C) + "|" + X(0x3D) + "|" + X(0x3E) + "|"},
      {"\x1b[11~\x1b[14~", X(0x3B) + "|" + X(0x3E) + "|"},
      {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       X(0x3F) + "|" + X(0x40) + "|" + X(0x41) + "|" + X(0x42) + "|" + X(0x43) + "|" + X(0x44) + "|"},
      {"\x1b[[A\x1b[[E", X(0x3B) + "|" + X(0x3F) + "|"},
      {"\x1b[1;2P", X(0x3B) + "|"},
      // The application form with a modifier after a ";": Ctrl-F1, then a key of its own.
      {"\x1bO1;5Pq", X(0x3B) + "|q|"},
      // Alt with a letter: ESC and the letter, either case.
      {"\x1bx\x1bN\x1b" "a\x1bz", X(0x2D) + "|" + X(0x31) + "|" + X(0x1E) + "|" + X(0x2C) + "|"},
      // A lone Esc, once the wait has passed; Esc Esc; Esc and a digit.
      {"\x1b", "\x1b|"}, {"\x1b\x1b", "\x1b|\x1b|"}, {"\x1b" "1", "\x1b|1|"},
      // ESC O with nothing after it is Alt-O.
      {"\x1bO", X(0x18) + "|"},
      // Unknown sequences and broken ones are dropped; what follows is kept.
      {"\x1b[200~q", "q|"}, {"\x1b[?1;2cq", "q|"}, {"\x1b[12\rq", "\r|q|"}, {"\x1b[5", ""},
      // No key is that long: the first bytes are dropped, the rest were typed.
      {"\x1b[" + std::string(100, '1') + "q", [] {
         std::string keys;
         for (int i = 0; i < 70; ++i) keys += "1|";
         return keys + "q|";
       }()},
      // Characters typed as UTF-8 arrive in CP437; what the PC cannot show is dropped.
      {"\xc3\xa9\xe2\x94\x82\xe4\xb8\x80\xe2\x98\xba!", "\x82|\xb3|!|"},
      {"\x80\xff!", "!|"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeysOf({c.bytes}), c.keys) << testing::PrintToString(c.bytes);
    // Any split into two reads gives the same keys.
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      EXPECT_EQ(KeysOf({c.bytes.substr(0, cut), c.bytes.substr(cut)}), c.keys)
          << testing::PrintToString(c.bytes) << " cut at " << cut;
    }
  }
}

TEST(TerminalKeys, HoldsAnEscUntilTheWaitHasPassed) {
  TerminalKeyDecoder decoder;
  const TimePoint start{};
  decoder.Feed("a\x1b", start);
  EXPECT_EQ(decoder.Next(start), "a");
  EXPECT_EQ(decoder.Next(start), std::nullopt);
  ASSERT_EQ(decoder.Deadline(), start + TerminalKeyDecoder::kEscapeWait);
  // The rest of an arrow key arriving later, within the wait, still makes the arrow.
  decoder.Feed("[", start + std::chrono::milliseconds(60));
  EXPECT_EQ(decoder.Deadline(), start + TerminalKeyDecoder::kEscapeWait);
  decoder.Feed("A", start + std::chrono::milliseconds(90));
  EXPECT_EQ(decoder.Next(start + std::chrono::milliseconds(90)), X(0x48));
  EXPECT_EQ(decoder.Deadline(), std::nullopt);

  decoder.Feed("\x1b", start + std::chrono::seconds(1));
  EXPECT_EQ(decoder.Next(start + std::chrono::milliseconds(1099)), std::nullopt);
  EXPECT_EQ(decoder.Next(start + std::chrono::milliseconds(1100)), "\x1b");
}

TEST(TerminalKeys, ClearDropsAHalfReadSequence) {
  TerminalKeyDecoder decoder;
  const TimePoint start{};
  decoder.Feed("ab\x1b[1", start);
  decoder.Clear();
  decoder.Feed("5~", start);
  EXPECT_EQ(decoder.Next(start + std::chrono::seconds(1)), "5");
  EXPECT_EQ(decoder.Next(start + std::chrono::seconds(1)), "~");
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

}  // namespace
}  // namespace door
