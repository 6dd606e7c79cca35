// The league's texts as text: what a packet, LEAGUE.DAT or a stored record holds reaches the
// callers' screens, the bulletins, the sysop's terminal and the log with every control byte
// shown as '?', and a packet that carries one is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "door/platform/fake_file_system.h"
#include "door/platform/fake_random_source.h"
#include "game/league/league_standings.h"
#include "game/league/league_state.h"
#include "game/league/league_text.h"
#include "game/league/line_tokens.h"
#include "game/league/packet.h"
#include "game/league/signing_key.h"
#include "game/league/league_bulletins.h"
#include "game/scores/score_table.h"
#include "tests/game/league_fake_boards.h"
#include "tests/game/stored_records.h"

namespace game::league {
namespace {

using game::testing::PlayerBytes;

// The parse result is dereferenced unchecked, so pass only literals that are valid addresses.
FtnAddress Address(std::string_view text) { return *ParseFtnAddress(text); }

// The texts a hostile board might send, and what every board shows of them.
struct Case {
  // Raw bytes as a board could send them. Each case must hold a control byte within its first ten
  // bytes, because the tests below expect one to be found and the packet test cuts the text to
  // ten.
  std::string text;
  // The same length as text: one '?' stands for one control byte, and the printable rest of an
  // escape sequence stays, so ESC [2J becomes ?[2J.
  std::string shown;
};
std::vector<Case> HostileTexts() {
  std::vector<Case> cases = {
      {"\x1b[2J", "?[2J"},                      // clears the screen
      {"X\x1b[5mX", "X?[5mX"},                  // blinks
      {"\x1b]0;pwn\x07", "?]0;pwn?"},           // sets the terminal's title
      {std::string("A\0B", 3), "A?B"},          // %00
      {"Jo\r\nan", "Jo??an"},                   // CR LF
      {"\x9b" "2J\x1b[H", "\x9b" "2J?[H"},      // CP437's cent sign stays, ESC does not
  };
  // Starts at 1 because the zero byte has its own case above, built with an explicit length so
  // that the string does not end at it.
  for (int byte = 1; byte < 32; ++byte) {
    cases.push_back({"a" + std::string(1, static_cast<char>(byte)) + "b", "a?b"});
  }
  // DEL (0x7f) lies outside the loop's range. The literal is split because 'b' is a hex digit and
  // would otherwise be read as part of the escape.
  cases.push_back({"a\x7f" "b", "a?b"});
  return cases;
}

TEST(LeagueText, ShowsEveryControlByteAsAStandInAndKeepsCp437LettersAndPercent) {
  for (const Case& c : HostileTexts()) {
    EXPECT_EQ(LeagueText(c.text), c.shown) << EncodeText(c.text);
    EXPECT_TRUE(HoldsControlBytes(c.text)) << EncodeText(c.text);
    // Cleaned text has to pass the check itself, or a board could refuse what another has already
    // cleaned.
    EXPECT_FALSE(HoldsControlBytes(LeagueText(c.text)));
  }
  // Bytes from 0x80 up are negative where char is signed, so a plain "less than 32" comparison
  // would wrongly replace them. "%1B" is three printable characters here and must not be decoded.
  for (const std::string kept : {"100% \x84ttar", "\x80\x81\x82\xe1\xfe", "Hedy Lamarr", "%1B"}) {
    EXPECT_EQ(LeagueText(kept), kept);
    EXPECT_FALSE(HoldsControlBytes(kept));
  }
}

// Holds a well-formed packet with one board and one player, which a test copies or alters in one
// place before signing it.
class LeagueTextPacket : public ::testing::Test {
 protected:
  LeagueTextPacket() {
    std::string error;
    // Made in the constructor's body because Create needs the fake files and random source, which
    // are declared before the key and so already exist.
    key_.emplace(*SigningKey::Create(files_, random_, "/a.key", &error));
    packet_.league = "SUNRISE";
    packet_.from = Address("21:1/1");
    packet_.to = Address("21:1/100");
    packet_.sequence = 7;
    packet_.made = 1798146337;
    // A standing lists its level, date and name last, in that order, after the numbers; 900 is the
    // gold.
    packet_.boards.push_back({Address("21:1/200"), 7, 1, {{7, 900, 90, "Squire", "12-24-2026", "Joan"}}});
  }
  door::FakeFileSystem files_;
  door::FakeRandomSource random_;
  std::optional<SigningKey> key_;
  Packet packet_;
};

TEST_F(LeagueTextPacket, APacketWhoseNameLevelOrDateHoldsAControlByteIsRefused) {
  for (const Case& c : HostileTexts()) {
    for (int field = 0; field < 3; ++field) {
      // A fresh copy for each field, so exactly one text is bad and a refusal can be put down to
      // that field.
      Packet packet = packet_;
      Standing& player = packet.boards[0].players[0];
      std::string& text = field == 0 ? player.name : field == 1 ? player.level : player.last_played;
      // Ten bytes is the length of a date such as 12-24-2026. The longest case has eight, so the
      // cut costs none of them its control byte.
      text = c.text.substr(0, 10);
      // Signed after the change, so the signature covers the bad text and the refusal has to come
      // from the check on the text, as the error confirms.
      const PacketReading reading = ReadPacket(SignedPacket(packet, *key_));
      EXPECT_FALSE(reading.packet) << field << " " << EncodeText(c.text);
      EXPECT_NE(reading.error.find("holds control bytes"), std::string::npos) << reading.error;
    }
  }
  // What boards do write goes through: CP437 letters, '%', blanks inside.
  packet_.boards[0].players[0].name = "100% \x84ttar \x9b";
  const PacketReading reading = ReadPacket(SignedPacket(packet_, *key_));
  ASSERT_TRUE(reading.packet) << reading.error;
  EXPECT_EQ(reading.packet->boards[0].players[0].name, "100% \x84ttar \x9b");
}

TEST(LeagueTextOwnBoard, StoredRecordsTravelAndShowAsText) {
  const std::vector<PlayerRecord> records = {
      door::RecordFromBytes<PlayerRecord>(PlayerBytes("Eve\x1b]0;pwn\x07", "500", "5", "\x1b[5mX", "N",
                                               "\x1b[H\x9b" "2J")),
      door::RecordFromBytes<PlayerRecord>(PlayerBytes("Ada", "400", "4", "Squire", "N", "12-24-2026")),
  };
  // The key is the cleaned name in capitals, while the standing keeps the name's own case: "Eve"
  // with its escape sequence is filed under EVE?]0;PWN? and shown as Eve?]0;pwn?.
  const std::map<std::string, Standing> own = OwnStandings(records);
  ASSERT_EQ(own.size(), 2u);
  const Standing& eve = own.at("EVE?]0;PWN?");
  EXPECT_EQ(eve.name, "Eve?]0;pwn?");
  EXPECT_EQ(eve.level, "?[5mX");
  EXPECT_EQ(eve.last_played, "?[H\x9b" "2J");
}

TEST(LeagueTextState, AStateStoredBeforeTextsWereCleanedIsReadAsText) {
  LeagueState state;
  state.league = "SUNRISE";
  state.address = Address("21:1/100");
  // Two names that read the same once cleaned: the newer stays.
  MergeSection(state,
               {Address("21:1/200"), 9, 1,
                {{5, 100, 1, "\x1b[5mX", "\x1b[2J", "Jo\x01"}, {9, 900, 9, "Squire", "d", "Jo\x02"},
                 {9, 50, 1, "Peasant", "d", "Ada"}}},
               0);
  // The history's notes carry inbound file names, so they need the same cleaning as the players'
  // texts.
  state.Record({"refused", 1, Address("21:1/200"), 3, 0, "SUNRISE_\x1b]0;pwn\x07.vrl: bad"});
  std::string error;
  // The raw texts survive the merge and the writing; it is the reading that cleans them.
  const std::optional<LeagueState> read = ReadState(StateBytes(state), &error);
  ASSERT_TRUE(read) << error;
  const BoardStandings& board = read->boards.at(Address("21:1/200"));
  // Three players went in. Jo\x01 and Jo\x02 both become JO?, and the one numbered 9 with 900 gold
  // beats the one numbered 5 with 100, which leaves JO? and Ada.
  ASSERT_EQ(board.players.size(), 2u);
  EXPECT_EQ(board.players.at("JO?").standing.gold, 900);
  EXPECT_EQ(board.players.at("JO?").standing.name, "Jo?");
  EXPECT_EQ(read->history.back().note, "SUNRISE_?]0;pwn?.vrl: bad");
  std::string bytes = StateBytes(*read);
  EXPECT_EQ(bytes.find("%1B"), std::string::npos) << bytes;
}

TEST(LeagueTextBulletins, TheLinesOfTAndTheBulletinsHoldNoControlByte) {
  LeagueState state;
  std::map<std::string, Standing> own;
  // Put in the map by hand, past the cleaning in OwnStandings, so the ranking and the bulletins
  // have to clean the texts themselves.
  own["EVE"] = {1, 500, 5, "\x1b[5mX", "\x1b[H\x9b" "2J", "Eve\x1b]0;pwn\x07"};
  // The state holds no other boards, so Eve is the one player ranked and lines[0] is hers.
  const std::vector<LeagueLine> lines = RankLeague(state, Address("21:1/100"), own);
  const std::string line = LeagueLineText(lines[0]);
  EXPECT_EQ(line.find('\x1b'), std::string::npos);
  EXPECT_EQ(line.substr(0, 11), "Eve?]0;pwn?");
  const std::string ascii = LeagueAsciiBulletinBytes("SUNRISE", lines);
  for (char c : ascii) {
    // Compared as unsigned, since the CP437 byte 0x9b in her date would be negative as a signed
    // char and fail. CR and LF are allowed as line ends.
    EXPECT_TRUE(static_cast<unsigned char>(c) >= 32 || c == '\r' || c == '\n') << int(c);
  }
  // The ANSI bulletin's own sequences are all it has: as many ESC as with a plain name.
  std::map<std::string, Standing> plain;
  plain["EVE"] = {1, 500, 5, "Squire", "12-24-2026", "Eve"};
  const std::string ansi = LeagueAnsiBulletinBytes("SUNRISE", lines);
  const std::string ansi_plain =
      LeagueAnsiBulletinBytes("SUNRISE", RankLeague(state, Address("21:1/100"), plain));
  // The bulletin has colour sequences of its own, so ESC cannot simply be absent; an equal count
  // shows that none came from the player's texts.
  EXPECT_EQ(std::count(ansi.begin(), ansi.end(), '\x1b'),
            std::count(ansi_plain.begin(), ansi_plain.end(), '\x1b'));
}

TEST(LeagueTextOwnBoard, TheHighScoresLineShowsEveryFieldOfAStoredRecordAsText) {
  // The bad bytes sit in the name, the level and the date, because this line is built straight
  // from the stored record and not from a standing.
  const std::string line = ScoreLineText(door::RecordFromBytes<PlayerRecord>(
      PlayerBytes("Eve\x1b]0;pwn\x07", "500", "5", "\x1b[5mX", "N", "\x1b[H\x9b" "2J")));
  EXPECT_FALSE(HoldsControlBytes(line)) << EncodeText(line);
  EXPECT_NE(line.find("?[5mX"), std::string::npos) << line;
  EXPECT_NE(line.find("?[H\x9b" "2J"), std::string::npos) << line;
}

// Inbound file names reach the sysop's terminal and the log as text.
class LeagueTextRuns : public testing::FakeBoards {};

TEST_F(LeagueTextRuns, AnInboundFileNameIsShownAndLoggedAsText) {
  files_.PutFile(Hub() / "in" / "SUNRISE_\x1b]0;pwn\x07.vrl", "garbage");
  // The garbage is refused, which is what makes receive print the file's name, log it and exit
  // with 1.
  EXPECT_EQ(Do(Hub(), "receive"), 1);
  EXPECT_NE(Said().find("refused SUNRISE_?]0;pwn?.vrl"), std::string::npos) << Said();
  EXPECT_EQ(Said().find('\x1b'), std::string::npos);
  EXPECT_EQ(files_.Bytes(Hub() / "vrleague.log").find('\x1b'), std::string::npos);
  // A separate run, so the name it prints comes from what receive stored about the refusal, not
  // from the inbound file itself.
  Do(Hub(), "status");
  EXPECT_EQ(Said().find('\x1b'), std::string::npos) << Said();
  EXPECT_NE(Said().find("SUNRISE_?]0;pwn?.vrl"), std::string::npos) << Said();
}

}  // namespace
}  // namespace game::league
