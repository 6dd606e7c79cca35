#include "door/caller_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/door/caller_key_sequences.h"

namespace door {
namespace {

using std::chrono::milliseconds;

// The keys the pieces of a stream give, each piece arriving `gap` after the one before (the
// line quiet in between), and the line quiet long enough at the end for anything held to
// resolve.
std::string KeysOfPieces(const std::vector<std::string>& pieces, Duration gap) {
  CallerKeyDecoder decoder;
  TimePoint now{};
  std::string keys;
  auto take = [&] {
    while (auto key = decoder.Next()) keys += static_cast<char>(*key);
  };
  for (const std::string& piece : pieces) {
    now += gap;
    decoder.Expire(now);
    for (const char byte : piece) decoder.Feed(static_cast<uint8_t>(byte), now);
    take();
  }
  decoder.Expire(now + CallerKeyDecoder::kSequenceWait);
  take();
  return keys;
}

// Every byte its own piece, `gap` apart.
std::string KeysOf(const std::string& bytes, Duration gap = Duration::zero()) {
  std::vector<std::string> pieces;
  for (const char byte : bytes) pieces.emplace_back(1, byte);
  return KeysOfPieces(pieces, gap);
}

TEST(CallerKeys, EveryTerminalsKeySequenceGivesNoKeyWholeOrCutAtAnyByte) {
  for (const KeySequence& key : kTerminalKeySequences) {
    SCOPED_TRACE(key.terminal + " " + key.name);
    EXPECT_EQ(KeysOf(key.bytes), "");
    EXPECT_EQ(KeysOf("a" + key.bytes + "b"), "ab");
    // A slow line: every byte a little apart, each gap within the wait.
    EXPECT_EQ(KeysOf("a" + key.bytes + "b", CallerKeyDecoder::kSequenceWait - milliseconds(1)),
              "ab");
    // Two in a row, and straight after Enter.
    EXPECT_EQ(KeysOf(key.bytes + key.bytes + "\r"), "\r");
  }
}

TEST(CallerKeys, BackspaceEnterAndTheBytesThatMeanNothing) {
  struct Case {
    std::string bytes;
    std::string keys;
  };
  const std::vector<Case> cases = {
      {"ab\x7f" "c", "ab\bc"},              // DEL is Backspace
      {"ab\bc", "ab\bc"},                   // so is BS
      {"a\r", "a\r"},
      {"a\n", "a\r"},                       // a bare LF is Enter
      {"a\r\nb\r\n", "a\rb\r"},             // CR LF is one Enter
      {std::string("a\r\0b", 4), "a\rb"},   // so is CR NUL (telnet's bare CR)
      {"\r\r\n\n", "\r\r\r"},               // the LF after a CR only, not the next one
      {"\n\r", "\r\r"},                     // LF CR is two: the CR comes after
      {std::string("\0\0x", 3), "x"},       // NUL alone means nothing
      {"\x01\x80\xff", "\x01\x80\xff"},     // other bytes pass as they are, for the input to judge
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeysOf(c.bytes), c.keys) << testing::PrintToString(c.bytes);
  }
}

TEST(CallerKeys, CrAndLfInTwoReadsCountOnce) {
  CallerKeyDecoder decoder;
  decoder.Feed('\r', TimePoint{});
  EXPECT_EQ(decoder.Next(), '\r');
  decoder.Feed('\n', TimePoint{} + std::chrono::seconds(3));
  EXPECT_FALSE(decoder.Next());
}

TEST(CallerKeys, ALoneEscArrivesOnceTheLineIsQuiet) {
  CallerKeyDecoder decoder;
  const TimePoint start{};
  decoder.Feed(0x1b, start);
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_EQ(decoder.Deadline(), start + CallerKeyDecoder::kSequenceWait);
  decoder.Expire(start + CallerKeyDecoder::kSequenceWait - milliseconds(1));
  EXPECT_FALSE(decoder.HasKey());
  decoder.Expire(start + CallerKeyDecoder::kSequenceWait);
  EXPECT_EQ(decoder.Next(), 0x1b);
  EXPECT_FALSE(decoder.Deadline());

  // Esc and a key that starts nothing: both at once. Esc Esc: the first is a key.
  EXPECT_EQ(KeysOf("\x1b" "a"), "\x1b" "a");
  EXPECT_EQ(KeysOf("\x1b\r"), "\x1b\r");
  EXPECT_EQ(KeysOf("\x1b\x1b[A"), "\x1b");
  EXPECT_EQ(KeysOf("\x1b\x1b"), "\x1b\x1b");
  // An Esc, a pause, then "[A": the caller typed those.
  EXPECT_EQ(KeysOf("\x1b[A", CallerKeyDecoder::kSequenceWait), "\x1b[A");
}

TEST(CallerKeys, ASequenceCutShortOrBrokenIsDroppedAndWhatFollowsIsKept) {
  const Duration wait = CallerKeyDecoder::kSequenceWait;
  // Stalled past the wait (line noise ate the rest): dropped, and typing goes on.
  EXPECT_EQ(KeysOfPieces({"\x1b[1", "42\r"}, wait), "42\r");
  EXPECT_EQ(KeysOfPieces({"\x1bO", "x"}, wait), "x");
  // Within the wait the rest still belongs to it.
  EXPECT_EQ(KeysOfPieces({"\x1b[1", "5~x"}, wait - std::chrono::milliseconds(1)), "x");
  // Broken off by a control byte, DEL or a new sequence: that byte counts.
  EXPECT_EQ(KeysOf("\x1b[12\rq"), "\rq");
  EXPECT_EQ(KeysOf("\x1b[5\x7f"), "\b");
  EXPECT_EQ(KeysOf("\x1bO\x1b[Dz"), "z");
  // Parameters of any length belong to their sequence; unknown finals end one too.
  EXPECT_EQ(KeysOf("\x1b[" + std::string(100, '1') + "~q"), "q");
  EXPECT_EQ(KeysOf("\x1b[?1;2cq"), "q");
  // A late answer to the cursor-position request is not typed either.
  EXPECT_EQ(KeysOf("\x1b[24;80Rq"), "q");
}

TEST(CallerKeys, DroppingKeysKeepsAHalfReadSequence) {
  CallerKeyDecoder decoder;
  for (const char byte : std::string("ab\x1b[1")) decoder.Feed(static_cast<uint8_t>(byte), {});
  decoder.DropKeys();
  EXPECT_FALSE(decoder.HasKey());
  for (const char byte : std::string("5~c")) decoder.Feed(static_cast<uint8_t>(byte), {});
  EXPECT_EQ(decoder.Next(), 'c');
  EXPECT_FALSE(decoder.Next());
}

// A line that sends the door's own output back: the colours, places and clears only a door
// writes mark it, and nothing of it (nor what follows close behind) is a key; once the line
// has been quiet a while, keys count again.
TEST(CallerKeys, TheDoorsOwnOutputSentBackGivesNoKey) {
  const std::string menu = "\x1b[0;30;47m[\x1b[1;36mP\x1b[0;31;47m]lay\r\n\x1b[17;51f ";
  const Duration quiet = CallerKeyDecoder::kEchoQuiet;
  EXPECT_EQ(KeysOfPieces({menu, "Q"}, quiet - milliseconds(1)), "");
  EXPECT_EQ(KeysOfPieces({menu, "Q"}, quiet), "Q");
  EXPECT_EQ(KeysOfPieces({"ab\x1b[2J", "c"}, quiet), "c");  // what came before it goes too
  // The keys of terminals are no echo, whatever their final byte.
  EXPECT_EQ(KeysOf("a\x1b[K\x1b[1;5H\x1b[<0;3;4Mb"), "ab");
}

}  // namespace
}  // namespace door
