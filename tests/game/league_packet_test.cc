// League packets and the league state: byte-exact round trips, the reader's refusals, and the
// merge that makes late and repeated packets harmless.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "door/platform/fake_file_system.h"
#include "door/platform/fake_random_source.h"
#include "door/platform/posix_file_system.h"
#include "door/platform/posix_random_source.h"
#include "game/league/league_state.h"
#include "game/league/line_tokens.h"
#include "game/league/packet.h"
#include "game/league/signing_key.h"
#include "tests/game/temp_folder.h"

namespace game::league {
namespace {

using game::testing::TempFolder;
using game::testing::WriteFile;

// The text must be a valid address: the result is dereferenced unchecked, so this is for literals
// known to parse, not for trying bad ones.
FtnAddress Address(std::string_view text) { return *ParseFtnAddress(text); }

// The third field is a tenth of the gold, rounded down: 5000 gives 500 and 9 gives 0, which is why
// the packet below holds the words "9 0".
Standing Player(std::string name, int64_t gold, uint64_t sequence) {
  return {sequence, gold, gold / 10, "Squire", "12-24-2026", std::move(name)};
}

// Each test gets one packet that the reader accepts and two unrelated keys from the machine's
// random source. Tests change copies of its bytes, so every refusal comes from the one thing they
// changed.
class LeaguePacket : public ::testing::Test {
 protected:
  LeaguePacket() {
    std::string error;
    key_.emplace(*SigningKey::Create(files_, random_, folder_ / "a.key", &error));
    other_.emplace(*SigningKey::Create(files_, random_, folder_ / "b.key", &error));
    packet_.league = "SUNRISE";
    // The packet's sequence 7 differs from its sections' 6 and 3, so a reader that mixed them up
    // would not give the same bytes back.
    packet_.from = Address("21:1/1");
    packet_.to = Address("2:5020/1234.5");
    packet_.sequence = 7;
    packet_.made = 1798146337;
    // Names that need every rule of the words: blanks, '%', a lone hyphen, CP437 bytes.
    packet_.boards.push_back(
        {Address("21:1/100"),
         6,
         2,
         {Player("Ada Lovelace", 5000, 6), Player("100% \x84ttar", 0, 2), Player("-", 9, 3)}});
    // A section without players is valid, and a base equal to the sequence is the highest base
    // allowed.
    packet_.boards.push_back({Address("21:1/200"), 3, 3, {}});
    // An empty level still has to take up a word on the player's line, or the words after it would
    // move up one place.
    packet_.boards[0].players[1].level = "";
  }

  TempFolder folder_;
  door::PosixFileSystem files_;
  door::PosixRandomSource random_;
  std::optional<SigningKey> key_, other_;
  Packet packet_;
};

// Reading takes no key and says nothing about who signed; VerifyPacket settles that afterwards,
// from the same bytes and their reading.
TEST_F(LeaguePacket, RoundTripsByteForByteAndOnlyItsSignersKeyVerifiesIt) {
  const std::string bytes = SignedPacket(packet_, *key_);
  const PacketReading reading = ReadPacket(bytes);
  ASSERT_TRUE(reading.packet) << reading.error;
  // Equal bytes after signing again need two things: the reading lost no field, and the same key
  // over the same body gives the same signature.
  EXPECT_EQ(SignedPacket(*reading.packet, *key_), bytes);
  const BoardSection& section = reading.packet->boards[0];
  EXPECT_EQ(section.players[1].name, "100% \x84ttar");
  EXPECT_EQ(section.players[1].level, "");
  EXPECT_EQ(section.players[2].name, "-");
  EXPECT_EQ(reading.packet->to, Address("2:5020/1234.5"));
  EXPECT_TRUE(VerifyPacket(bytes, reading, key_->Public()));
  EXPECT_FALSE(VerifyPacket(bytes, reading, other_->Public()));

  // Any byte changed in the signed part fails the signature.
  std::string changed = bytes;
  // The first "5000" is Ada's gold, which becomes 6000. That is still a well-formed packet, so it
  // must read without error and only the signature can tell.
  changed[changed.find("5000")] = '6';
  const PacketReading changed_reading = ReadPacket(changed);
  ASSERT_TRUE(changed_reading.packet);
  EXPECT_FALSE(VerifyPacket(changed, changed_reading, key_->Public()));
}

TEST_F(LeaguePacket, EveryCutShortPacketIsRefused) {
  const std::string bytes = SignedPacket(packet_, *key_);
  // The cuts run from no bytes at all to all but the last one, so even a packet that lacks only
  // its final byte is refused.
  for (size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(ReadPacket(bytes.substr(0, size)).packet) << "cut at " << size;
  }
}

TEST_F(LeaguePacket, MalformedPacketsAreRefusedWithTheirReason) {
  const std::string body = PacketBody(packet_);
  // 128 hex digits make the 64 bytes a signature needs. ReadPacket looks at their form only, so a
  // made-up signature is enough to reach the faults in the body.
  const std::string signature = "signature " + std::string(128, 'a') + "\n";
  struct Case {
    std::string from, to, reason;
  };
  // Each case replaces the first place where its text stands in the body. Section one runs "6 2
  // 3": sequence 6, base 2, three players. Announcing 4 makes the reader want a player where the
  // next board begins; base 7 lies after sequence 6; a player at 9 lies outside 2 to 6.
  // "ADA%20lovelace" is Ada Lovelace again, since names are compared without regard to case.
  const Case cases[] = {
      {"VRLEAGUE 1", "VRLEAGUE 3", "not a league packet"},
      {"league SUNRISE", "league SUN_RISE", "league's name"},
      {"from 21:1/1", "from 21:1", "not an FTN address"},
      {"sequence 7", "sequence 07", "not a number in range"},
      {"sequence 7", "sequence 0", "starts at 1"},
      {"board 21:1/100 6 2 3", "board 21:1/100 6 2 4", "expected \"p\""},
      {"board 21:1/100 6 2 3", "board 21:1/100 6 7 3", "base lies after"},
      {"p 6 5000", "p 9 5000", "outside her board's"},
      {"p 3 9 0 Squire 12-24-2026 %2D", "p 3 9 0 Squire 12-24-2026 ADA%20lovelace", "listed twice"},
      {"p 3 9 0 Squire 12-24-2026 %2D", "p 3 9 0 Squire 12-24-2026 %2", "well-formed"},
      {"p 3 9 0 Squire 12-24-2026 %2D", "p 3 9 0 Squire 12-24-2026 %20x", "blanks at its ends"},
      {"p 3 9 0", "p 3 1000000000 0", "the gold"},
      {"p 3 9 0 Squire", "p 3 9 0 Squire  ", "expected \"p\""},
      {"board 21:1/200 3 3 0", "board 21:1/100 3 3 0", "a board is listed twice"},
  };
  for (const Case& c : cases) {
    std::string bytes = body;
    const size_t at = bytes.find(c.from);
    // If the packet's written form changes, a case may no longer find its text; stopping here is
    // better than testing an unchanged packet.
    ASSERT_NE(at, std::string::npos) << c.from;
    bytes.replace(at, c.from.size(), c.to);
    const PacketReading reading = ReadPacket(bytes + signature);
    EXPECT_FALSE(reading.packet) << c.to;
    EXPECT_NE(reading.error.find(c.reason), std::string::npos) << c.to << ": " << reading.error;
  }
  // One byte after the signature's line is too much: the signature must be the packet's end.
  EXPECT_NE(ReadPacket(body + signature + "x").error.find("follow the signature"),
            std::string::npos);
  EXPECT_NE(ReadPacket(body + "signature abc\n").error.find("64 bytes of hex"), std::string::npos);
}

// The empty text and the lone hyphen must become different words, or one of them could not come
// back as itself.
TEST(LeagueWords, TextsAndAddressesGoThroughExactly) {
  for (std::string text : {std::string(""), std::string("-"), std::string("a b%c"),
                           std::string("\x01\x7f\xff", 3), std::string("--")}) {
    EXPECT_EQ(DecodeText(EncodeText(text)), text);
    // Blanks part the words of a line, so an encoded text may hold none.
    EXPECT_EQ(EncodeText(text).find(' '), std::string::npos);
  }
  // The last address has the highest value each part can take, 65535.
  for (const char* good : {"1:2/3", "21:1/100", "2:5020/1234.5", "65535:65535/65535.65535"}) {
    ASSERT_TRUE(ParseFtnAddress(good)) << good;
    EXPECT_EQ(FormatFtnAddress(*ParseFtnAddress(good)), good);
  }
  // Point 0 is the node itself and is not written, so both spellings come out as one.
  EXPECT_EQ(FormatFtnAddress(*ParseFtnAddress("21:1/100.0")), "21:1/100");
  // Refused are zone 0, missing or surplus parts, a domain, a part above 65535, blanks, signs and
  // leading zeros. Thus one address cannot arrive in several spellings, point 0 aside.
  for (const char* bad : {"", "0:1/1", "1:1", "1:1/", "1:1/1.", "1:1/1@fsxnet", "1:65536/1",
                          "1: 1/1", "-1:1/1", "1:1/1.2.3", "01:1/1"}) {
    EXPECT_FALSE(ParseFtnAddress(bad)) << bad;
  }
}

// Numbers come in any order and are kept as ranges. After 5, 1 and 3, adding 2 joins 1 to 3; 9
// stands alone; 4 then closes the gap to 5, which leaves "1-5,9".
TEST(LeagueSequences, TellARepeatFromALatecomer) {
  SequenceSet set;
  for (uint64_t n : {5, 1, 3, 2, 9, 4}) set.Add(n);
  EXPECT_EQ(set.Text(), "1-5,9");
  EXPECT_TRUE(set.Contains(4));
  // 6 is below the highest number seen but was never added: a packet with it is late, not a
  // repeat.
  EXPECT_FALSE(set.Contains(6));
  EXPECT_FALSE(set.Contains(10));
  EXPECT_EQ(SequenceSet::Parse(set.Text())->Text(), "1-5,9");
  // Only the form Text writes is read: ranges rising, apart from each other and without a number
  // named twice.
  for (const char* bad : {"", "1-", "3-1", "1,1", "1-3,2", "a"}) {
    EXPECT_FALSE(SequenceSet::Parse(bad)) << bad;
  }
}

TEST(LeagueMerge, ALateEntryNeverUndoesANewerOneAndABaseDropsWhatCameBefore) {
  LeagueState state;
  const FtnAddress east = Address("21:1/200");
  // Three changes: the base rises from 0 to 1, and two players are new.
  EXPECT_EQ(MergeSection(state, {east, 1, 1, {Player("Hedy", 700, 1), Player("Joan", 40, 1)}}, 100),
            3u);
  // Sequence 3 arrives before 2.
  EXPECT_EQ(MergeSection(state, {east, 3, 1, {Player("Hedy", 8000, 3)}}, 101), 1u);
  // Hedy's entry at 2 is older than the one held from 3 and is passed over; Joan's 2 is newer than
  // her 1. That makes one change.
  EXPECT_EQ(
      MergeSection(state, {east, 2, 1, {Player("Hedy", 7000, 2), Player("Joan", 45, 2)}}, 102), 1u);
  const auto& players = state.boards[east].players;
  // Players are held under their key, the name in capitals, while the standing keeps the name as
  // it was sent.
  EXPECT_EQ(players.at("HEDY").standing.gold, 8000);
  EXPECT_EQ(players.at("JOAN").standing.gold, 45);
  // The same section again changes nothing.
  EXPECT_EQ(MergeSection(state, {east, 3, 1, {Player("Hedy", 8000, 3)}}, 103), 0u);
  // The board's players file was emptied at 5: Joan is gone, and a late entry from before 5
  // does not bring her back.
  EXPECT_EQ(MergeSection(state, {east, 5, 5, {Player("Mary", 10, 5)}}, 104), 2u);
  // The sequence 4 is below the base 5 the board now has, though the section itself still names
  // base 1.
  EXPECT_EQ(MergeSection(state, {east, 4, 1, {Player("Joan", 50, 4)}}, 105), 0u);
  EXPECT_EQ(state.boards[east].players.size(), 1u);
  EXPECT_EQ(state.boards[east].base, 5u);
  // The hub passes on only what changed after a stamp.
  const uint64_t stamp = state.stamp;
  MergeSection(state, {east, 6, 5, {Player("Zoe", 1, 6)}}, 106);
  const BoardSection since = SectionSince(state.boards[east], stamp);
  ASSERT_EQ(since.players.size(), 1u);
  EXPECT_EQ(since.players[0].name, "Zoe");
  // The base goes along even when only players changed, so a receiver that missed the rise still
  // drops the old entries.
  EXPECT_EQ(since.base, 5u);
}

TEST(LeagueStateFile, RoundTripsByteForByteAndACutShortFileIsRefused) {
  LeagueState state;
  state.league = "SUNRISE";
  state.address = Address("21:1/100");
  state.next_sequence = 4;
  state.seen[Address("21:1/1")].Add(1);
  // 1 and 3 without 2 leave a gap, so the set is written as more than one range.
  state.seen[Address("21:1/1")].Add(3);
  state.sent_stamp[Address("21:1/200")] = 9;
  // The path holds a blank, which must not split it into two words.
  state.pending.push_back({Address("21:1/1"), "/spool/a b.vrl"});
  state.Record({"refused", 1798146337, Address("21:1/1"), 2, 0, "x.vrl: its signature"});
  // A packet that could not be read has no known sender or sequence; the empty address and the
  // zeros must survive the file too.
  state.Record({"refused", 1798146338, FtnAddress{}, 0, 0, "y.vrl: not a whole packet"});
  MergeSection(state, {Address("21:1/1"), 3, 1, {Player("Ada Lovelace", 5000, 3)}}, 1798146000);
  MergeSection(state, {Address("21:1/100"), 3, 2, {Player("Joan", 1, 2)}}, 1798146000);
  const std::string bytes = StateBytes(state);
  std::string error;
  std::optional<LeagueState> read = ReadState(bytes, &error);
  ASSERT_TRUE(read) << error;
  // Comparing the written bytes covers whatever StateBytes writes, without naming each field here.
  EXPECT_EQ(StateBytes(*read), bytes);
  for (size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(ReadState(bytes.substr(0, size), &error)) << "cut at " << size;
  }
}

TEST(LeagueKeyFile, IsRefusedWhenOthersMayReadItAndNeverNamesItsBytes) {
  TempFolder folder;
  door::PosixFileSystem files;
  door::PosixRandomSource random;
  std::string error;
  std::optional<SigningKey> made = SigningKey::Create(files, random, folder / "league.key", &error);
  ASSERT_TRUE(made) << error;
  struct stat status {};
  ASSERT_EQ(::stat((folder / "league.key").c_str(), &status), 0);
  // Only the owner may read or write the key file, which is what Load demands below.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_FALSE(SigningKey::Create(files, random, folder / "league.key", &error)) << "never over a key";

  std::optional<SigningKey> loaded = SigningKey::Load(files, folder / "league.key", &error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->Public(), made->Public());
  const std::string secret = game::testing::ReadFile(folder / "league.key");
  // At each of these modes the owner can still read the file, so the refusal has to come from the
  // mode's bits for group and others.
  for (mode_t mode : {0640, 0604, 0660}) {
    ::chmod((folder / "league.key").c_str(), mode);
    EXPECT_FALSE(SigningKey::Load(files, folder / "league.key", &error)) << std::oct << mode;
    EXPECT_NE(error.find("may be read by others"), std::string::npos) << error;
    // Errors are shown to people and may be kept in logs, so not even the start of the key may
    // appear in one.
    EXPECT_EQ(error.find(secret.substr(0, 16)), std::string::npos);
  }
  // The file gets mode 0600 so that Load passes the check of its mode and comes to the contents.
  WriteFile(folder / "short.key", "abcd\n");
  ::chmod((folder / "short.key").c_str(), 0600);
  EXPECT_FALSE(SigningKey::Load(files, folder / "short.key", &error));
  EXPECT_NE(error.find("does not hold a league key"), std::string::npos) << error;
}

// The key is the random source's bytes, signing as the file keeps it; a source that fails
// makes no key and leaves no key file behind.
TEST(LeagueKeyFile, IsMadeFromTheRandomSourceAndNeverWhenItFails) {
  // No real file or random source takes part, so the failing source further down can be had by
  // setting a flag.
  door::FakeFileSystem files;
  door::FakeRandomSource random;
  std::string error;
  const std::optional<SigningKey> first = SigningKey::Create(files, random, "/a.key", &error);
  const std::optional<SigningKey> second = SigningKey::Create(files, random, "/b.key", &error);
  ASSERT_TRUE(first && second) << error;
  // Two keys from one source must differ: each takes fresh bytes.
  EXPECT_NE(first->Public(), second->Public());
  const std::optional<SigningKey> loaded = SigningKey::Load(files, "/a.key", &error);
  ASSERT_TRUE(loaded) << error;
  // Signing with the loaded key and checking with the first one's public half shows that the file
  // kept the same key.
  EXPECT_TRUE(VerifySignature("standings", loaded->Sign("standings"), first->Public()));

  random.fails = true;
  EXPECT_FALSE(SigningKey::Create(files, random, "/c.key", &error));
  EXPECT_NE(error.find("no random bytes"), std::string::npos) << error;
  EXPECT_FALSE(door::PathExists(files.KindOf("/c.key")));
}

}  // namespace
}  // namespace game::league
