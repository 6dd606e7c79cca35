// What the mail loses, made good: a damaged or lost packet asked for again, the hub's full
// standing on its schedule, a state put back from a backup or lost, resync; and the hub's
// governance: a dropped member, a new season, the public key. The mailer is the fixture's
// copy of the attached files, the time the test's own (no sleeps).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/league/league_state.h"
#include "game/league/packet.h"
#include "tests/game/league_run_fixture.h"

namespace game::league {
namespace {

constexpr int64_t kWeek = 7 * 24 * 3600;

Packet LinkedPacket() {
  Packet packet{"SUNRISE", Address("21:1/1"), Address("21:1/100"), 9, 1798146337, {}, {}};
  packet.boards.push_back({Address("21:1/200"), 5, 2, {{3, 700, 70, "Squire", "d", "Hedy"}}});
  packet.links = {7, 8, 41, 2, true, true, 6, {{Address("21:1/300"), 8}, {Address("21:1/400"), 9}}};
  return packet;
}

TEST(LeagueLinks, APacketWithLinksIsTheSecondFormAndReadsBackWhole) {
  const std::string body = PacketBody(LinkedPacket());
  EXPECT_TRUE(body.starts_with(
      "VRLEAGUE 2\nleague SUNRISE\nfrom 21:1/1\nto 21:1/100\nsequence 9\nmade 1798146337\n"
      "series 7\nprevious 8\nheard 41\nseason 2\nwant full\nfull\nconflict 6\n"
      "drop 21:1/300 8\ndrop 21:1/400 9\nboard 21:1/200 5 2 1\n"))
      << body;
  const std::string signature = "signature " + std::string(128, 'a') + "\n";
  const PacketReading reading = ReadPacket(body + signature);
  ASSERT_TRUE(reading.packet) << reading.error;
  EXPECT_EQ(reading.packet->links, LinkedPacket().links);
  EXPECT_EQ(PacketBody(*reading.packet), body);
  // A packet without links is still the first form, as boards wrote it before.
  Packet plain = LinkedPacket();
  plain.links = {};
  EXPECT_TRUE(PacketBody(plain).starts_with("VRLEAGUE 1\n"));

  struct Case {
    std::string from, to, reason;
  };
  const Case cases[] = {
      {"series 7", "series 0", "the series does not start"},
      {"series 7", "series 10", "the series does not start"},
      {"previous 8", "previous 9", "outside the series"},
      {"previous 8", "previous 6", "outside the series"},
      {"heard 41\n", "", "expected \"heard\""},
      {"want full\nfull\n", "full\nwant full\n", "out of place"},
      {"drop 21:1/300 8\ndrop 21:1/400 9", "drop 21:1/400 9\ndrop 21:1/300 8", "not in order"},
      {"drop 21:1/300 8", "drop 21:1/300 08", "not a number"},
      {"conflict 6", "conflict 0", "the conflicting send is 0"},
      {"conflict 6\ndrop 21:1/300 8", "drop 21:1/300 8\nconflict 6", "out of place"},
      {"board 21:1/200", "full\nboard 21:1/200", "out of place"},
      {"Hedy\nend\n", "Hedy\nfull\nend\n", "expected \"board\" or \"end\""},
  };
  for (const Case& c : cases) {
    std::string bytes = body;
    const size_t at = bytes.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    bytes.replace(at, c.from.size(), c.to);
    const PacketReading bad = ReadPacket(bytes + signature);
    EXPECT_FALSE(bad.packet) << c.to;
    EXPECT_NE(bad.error.find(c.reason), std::string::npos) << c.to << ": " << bad.error;
  }
}

TEST(LeagueLinks, TheLinkStateRoundTripsInLeagueDat) {
  LeagueState state;
  state.league = "SUNRISE";
  state.address = Address("21:1/1");
  state.links.series = 40;
  state.links.renew = true;
  state.links.renew_above = 77;
  state.links.season = 3;
  state.links.season_reset = true;
  state.links.peers[Address("21:1/100")] = {12,   1798146337, 45,    1798146000, 1798100000,
                                            0x7edcba9876543210, 44, true, false, true};
  state.links.peers[Address("21:1/200")] = {};
  state.links.dropped[Address("21:1/300")] = 44;
  const std::string bytes = StateBytes(state);
  EXPECT_NE(bytes.find("\npeer 21:1/100 12 1798146337 45 1798146000 1798100000 9141386507638288912 44 ar\n"),
            std::string::npos)
      << bytes;
  std::string error;
  const std::optional<LeagueState> read = ReadState(bytes, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->links.peers, state.links.peers);
  EXPECT_EQ(read->links.dropped, state.links.dropped);
  EXPECT_EQ(StateBytes(*read), bytes);
  // A state written before the links reads as series 0, season 1.
  std::string old = bytes;
  for (const char* line : {"series 40 77\n", "season 3 reset\n"}) old.erase(old.find(line), strlen(line));
  const std::optional<LeagueState> before = ReadState(old, &error);
  ASSERT_TRUE(before) << error;
  EXPECT_EQ(before->links.series, 0u);
  EXPECT_EQ(before->links.season, 1u);
  for (const char* flags : {"ra", "aa", "x", ""}) {
    std::string bad = bytes;
    bad.replace(bad.find(" ar\n"), 3, std::string(" ") + flags);
    EXPECT_FALSE(ReadState(bad, &error)) << flags;
  }
}

class LeagueHealing : public LeagueRun {
 protected:
  // One schedule round: the member sends and the hub takes it, the hub sends and the member
  // takes that.
  void Round() {
    Do(Member(), "send");
    Deliver(Member(), Hub());
    Do(Hub(), "receive");
    Do(Hub(), "send");
    Deliver(Hub(), Member());
    Do(Member(), "receive");
  }
  void Play(const fs::path& dir, const std::string& name, const std::string& gold) {
    WriteFile(dir / "PLAYERS.DAT", PlayerBytes(name, gold, "10", "Peasant", "N", "12-24-2026"));
  }
  // The packets waiting in a board's league-out, as the mailer would lose them.
  void LoseOutbound(const fs::path& dir) {
    fs::remove_all(dir / "out");
    fs::remove_all(dir / "league-out");
  }
  bool Said(const std::string& text) const { return said_.str().find(text) != std::string::npos; }
  std::string OnlyPacket(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir / "league-out")) {
      return ReadFile(entry.path());
    }
    return {};
  }
};

TEST_F(LeagueHealing, ADamagedOrLostPacketIsAskedForAgainAndMadeGood) {
  Play(Hub(), "Ada", "5000");
  Play(Member(), "Joan", "12000");
  Round();
  ASSERT_EQ(Standings(Member()), Standings(Hub()));

  // Damaged on the way: refused, and the member is asked for its full list.
  Play(Member(), "Joan", "13000");
  EXPECT_EQ(Do(Member(), "send"), 0);
  const fs::path packet = *fs::directory_iterator(Member() / "league-out");
  std::string bytes = ReadFile(packet);
  bytes[bytes.find(" 13000 ") + 1] = '9';
  WriteFile(packet, bytes);
  Deliver(Member(), Hub());
  EXPECT_EQ(Do(Hub(), "receive"), 1);
  EXPECT_TRUE(Said("asking 21:1/100 for its full list again")) << said_.str();
  Do(Hub(), "send");
  Deliver(Hub(), Member());
  Do(Member(), "receive");
  EXPECT_EQ(Do(Member(), "send"), 0);
  EXPECT_FALSE(Said("nothing has changed")) << said_.str();
  Deliver(Member(), Hub());
  EXPECT_EQ(Do(Hub(), "receive"), 0) << said_.str();
  EXPECT_NE(Standings(Hub()).find("21:1/100 Joan 13000"), std::string::npos);

  // Lost whole: the next packet names it as its previous one, and the hub asks again.
  Play(Member(), "Joan", "14000");
  Do(Member(), "send");
  LoseOutbound(Member());
  WriteFile(Member() / "PLAYERS.DAT",
            PlayerBytes("Joan", "14000", "10", "Peasant", "N", "12-24-2026") +
                PlayerBytes("Mary", "10", "1", "Peasant", "N", "12-24-2026"));
  Do(Member(), "send");
  Deliver(Member(), Hub());
  EXPECT_EQ(Do(Hub(), "receive"), 0);
  EXPECT_TRUE(Said("has not come: asking it for its full list")) << said_.str();
  EXPECT_NE(Standings(Hub()).find("21:1/100 Joan 13000"), std::string::npos);
  Round();
  Round();
  EXPECT_NE(Standings(Hub()).find("21:1/100 Joan 14000"), std::string::npos);
  EXPECT_EQ(Standings(Member()), Standings(Hub()));
  // Made good, the league is quiet again: nothing merged twice, nothing more sent.
  EXPECT_EQ(Do(Member(), "send"), 0);
  EXPECT_TRUE(Said("nothing has changed")) << said_.str();
  EXPECT_EQ(Do(Hub(), "send"), 0);
  EXPECT_TRUE(Said("nothing has changed")) << said_.str();
}

TEST_F(LeagueHealing, TheHubSendsItsFullStandingEachPeriodAndASilentPeerIsAsked) {
  Play(Hub(), "Ada", "5000");
  Play(Member(), "Joan", "900");
  Round();
  // The hub's news lost on the way, and nothing else happens.
  Play(Hub(), "Ada", "6000");
  Do(Hub(), "send");
  LoseOutbound(Hub());
  EXPECT_EQ(Do(Hub(), "send"), 0);
  EXPECT_TRUE(Said("nothing has changed")) << said_.str();
  EXPECT_NE(Standings(Member()).find("21:1/1 Ada 5000"), std::string::npos);

  // A period on, the full standing goes though nothing changed, and heals the member.
  now_ += kWeek;
  EXPECT_EQ(Do(Hub(), "send"), 0);
  EXPECT_TRUE(Said("sent sequence")) << said_.str();
  EXPECT_NE(OnlyPacket(Hub()).find("\nfull\n"), std::string::npos);
  Deliver(Hub(), Member());
  Do(Member(), "receive");
  EXPECT_EQ(Standings(Member()), Standings(Hub()));
  EXPECT_NE(Standings(Member()).find("21:1/1 Ada 6000"), std::string::npos);

  // Both silent longer than a period and a seventh: each asks the other for its full list.
  now_ += kWeek + kWeek / 7 + 1;
  EXPECT_EQ(Do(Member(), "send"), 0);
  EXPECT_TRUE(Said("21:1/1 has been silent since")) << said_.str();
  EXPECT_NE(OnlyPacket(Member()).find("\nwant full\n"), std::string::npos);
  Deliver(Member(), Hub());
  Do(Hub(), "receive");
  EXPECT_EQ(Do(Hub(), "send"), 0);
  EXPECT_NE(OnlyPacket(Hub()).find("\nfull\n"), std::string::npos);
}

TEST_F(LeagueHealing, AStatePutBackFromABackupBeginsANewSeriesTheHubTakes) {
  Play(Hub(), "Ada", "5000");
  Play(Member(), "Joan", "900");
  Round();
  const std::string backup = ReadFile(Member() / "LEAGUE.DAT");
  for (const char* gold : {"1000", "1100"}) {
    Play(Member(), "Joan", gold);
    Round();
  }
  WriteFile(Member() / "LEAGUE.DAT", backup);
  // Its next send reuses a number the hub has: refused, and answered with what the hub heard.
  Play(Member(), "Joan", "1200");
  Do(Member(), "send");
  Deliver(Member(), Hub());
  EXPECT_EQ(Do(Hub(), "receive"), 1);
  EXPECT_TRUE(Said("was received before")) << said_.str();
  Do(Hub(), "send");
  Deliver(Hub(), Member());
  Do(Member(), "receive");
  EXPECT_TRUE(Said("this board's state is older")) << said_.str();
  Do(Member(), "send");
  EXPECT_TRUE(Said("a new send series begins")) << said_.str();
  Deliver(Member(), Hub());
  EXPECT_EQ(Do(Hub(), "receive"), 0) << said_.str();
  EXPECT_TRUE(Said("21:1/100 begins a new send series")) << said_.str();
  EXPECT_NE(Standings(Hub()).find("21:1/100 Joan 1200"), std::string::npos);
  Do(Hub(), "send");
  Deliver(Hub(), Member());
  Do(Member(), "receive");
  EXPECT_EQ(Standings(Member()), Standings(Hub()));
}

TEST_F(LeagueHealing, TheHubPutBackFromABackupIsToldSoByItsMember) {
  Play(Hub(), "Ada", "5000");
  Play(Member(), "Joan", "900");
  Round();
  const std::string backup = ReadFile(Hub() / "LEAGUE.DAT");
  Play(Hub(), "Ada", "6000");
  Round();
  WriteFile(Hub() / "LEAGUE.DAT", backup);
  Play(Hub(), "Ada", "7000");
  Do(Hub(), "send");
  Deliver(Hub(), Member());
  EXPECT_EQ(Do(Member(), "receive"), 1);
  EXPECT_TRUE(Said("was received before")) << said_.str();
  Round();
  Round();
  EXPECT_NE(Standings(Member()).find("21:1/1 Ada 7000"), std::string::npos) << Standings(Member());
  EXPECT_EQ(Standings(Member()), Standings(Hub()));
}

TEST_F(LeagueHealing, ALostStateOnEitherEndAndAResyncGetTheWholeLeagueBack) {
  Play(Hub(), "Ada", "5000");
  Play(Member(), "Joan", "900");
  Round();
  const std::string league = Standings(Hub());

  // The hub's state lost: the member sees its new series and sends its whole list.
  fs::remove(Hub() / "LEAGUE.DAT");
  EXPECT_EQ(Standings(Hub()), "1 21:1/1 Ada 5000 10 Peasant 12-24-2026\n");
  Do(Hub(), "send");
  Deliver(Hub(), Member());
  Do(Member(), "receive");
  EXPECT_TRUE(Said("21:1/1 begins a new send series")) << said_.str();
  Round();
  EXPECT_EQ(Standings(Hub()), league);
  EXPECT_EQ(Standings(Member()), league);

  // The member's state lost: the hub sends it the full standing.
  fs::remove(Member() / "LEAGUE.DAT");
  Round();
  EXPECT_EQ(Standings(Member()), league);

  // resync by hand: the whole list goes and the full standing comes back.
  EXPECT_EQ(Do(Member(), "resync"), 0);
  const std::string asked = OnlyPacket(Member());
  EXPECT_NE(asked.find("\nwant full\nfull\n"), std::string::npos) << asked;
  EXPECT_NE(asked.find(" Joan\n"), std::string::npos) << asked;
  Deliver(Member(), Hub());
  Do(Hub(), "receive");
  EXPECT_EQ(Do(Hub(), "send"), 0);
  EXPECT_NE(OnlyPacket(Hub()).find("\nfull\n"), std::string::npos);
  Deliver(Hub(), Member());
  EXPECT_EQ(Do(Member(), "receive"), 0);
  EXPECT_TRUE(Said(": 0 changes merged")) << said_.str();  // nothing merged twice
  EXPECT_EQ(Standings(Member()), league);
}

class LeagueGovernance : public LeagueHealing {
 protected:
  LeagueGovernance() {
    hub_file_ = ReadFile(Hub() / "LEAGUE.CFG");
    WriteFile(Hub() / "LEAGUE.CFG", hub_file_ + "member 21:1/300 " + keys_[2] + "\n");
  }
  std::string hub_file_;  // without the third board
};

TEST_F(LeagueGovernance, TheHubDropsAMemberEverywhereAndStartsANewSeason) {
  Play(Hub(), "Ada", "5000");
  Play(Member(), "Joan", "900");
  Play(Stranger(), "Eve", "700");
  Do(Stranger(), "send");
  Deliver(Stranger(), Hub());
  Round();
  EXPECT_NE(Standings(Member()).find("21:1/300 Eve"), std::string::npos);

  EXPECT_EQ(Do(Member(), "pubkey"), 0);
  EXPECT_EQ(said_.str(), "member 21:1/100 " + keys_[1] + "\n");
  EXPECT_EQ(Do(Hub(), "pubkey"), 0);
  EXPECT_EQ(said_.str(), "hub 21:1/1 " + keys_[0] + "\n");

  // Only the hub drops, and only a board no longer in its league file.
  EXPECT_EQ(Do(Member(), "drop 21:1/300"), 2);
  EXPECT_TRUE(Said("only the league's hub")) << said_.str();
  EXPECT_EQ(Do(Hub(), "drop 21:1/300"), 2);
  EXPECT_TRUE(Said("take its member line out first")) << said_.str();
  WriteFile(Hub() / "LEAGUE.CFG", hub_file_);
  EXPECT_EQ(Do(Hub(), "drop 21:1/300"), 0) << said_.str();
  EXPECT_EQ(Standings(Hub()).find("Eve"), std::string::npos);
  EXPECT_EQ(Do(Hub(), "status"), 0);
  EXPECT_TRUE(Said("Dropped from the league: 21:1/300")) << said_.str();
  Deliver(Hub(), Member());
  EXPECT_EQ(Do(Member(), "receive"), 0);
  EXPECT_TRUE(Said("the hub has dropped 21:1/300")) << said_.str();
  EXPECT_EQ(Standings(Member()).find("Eve"), std::string::npos);
  EXPECT_EQ(Standings(Member()), Standings(Hub()));

  // A new season: the old standing kept as bulletins, every game reset, the league anew.
  EXPECT_EQ(Do(Member(), "new-season"), 2);
  EXPECT_EQ(Do(Hub(), "new-season"), 0) << said_.str();
  EXPECT_NE(ReadFile(Hub() / "SEASON1.ASC").find("Joan"), std::string::npos);
  EXPECT_EQ(Standings(Hub()), "");  // its players file emptied
  Deliver(Hub(), Member());
  EXPECT_EQ(Do(Member(), "receive"), 0);
  EXPECT_TRUE(Said("season 2 of the league begins")) << said_.str();
  EXPECT_NE(ReadFile(Member() / "SEASON1.ASC").find("Ada"), std::string::npos);
  EXPECT_EQ(Standings(Member()), "");
  Play(Member(), "Mary", "10");
  Round();
  EXPECT_EQ(Standings(Hub()), "1 21:1/100 Mary 10 10 Peasant 12-24-2026\n");
  EXPECT_EQ(Standings(Member()), Standings(Hub()));
}

// The hub's word counts from the hub only: a member's packet that speaks of drops and seasons
// changes nothing of them, and one that claims to be the hub's without its key is refused.
TEST_F(LeagueGovernance, AMemberObeysItsHubOnly) {
  Play(Hub(), "Ada", "5000");
  Play(Member(), "Joan", "900");
  Round();
  const std::string league = Standings(Hub());
  std::string error;
  const auto signed_by = [&](const fs::path& dir, Packet packet) {
    return SignedPacket(packet, *SigningKey::Load(files_, dir / "league.key", &error));
  };
  const uint64_t later = static_cast<uint64_t>(now_) + 100;  // above every send so far
  Packet word{"SUNRISE", Address("21:1/100"), Address("21:1/1"), later, 0, {}, {}};
  word.boards.push_back({Address("21:1/100"), later, 1, {}});
  word.links = {1, 0, 0, 7, false, false, 0, {{Address("21:1/1"), 1}}};
  WriteFile(Hub() / "in" / "SUNRISE_word.vrl", signed_by(Member(), word));
  EXPECT_EQ(Do(Hub(), "receive"), 0) << said_.str();
  EXPECT_TRUE(Said("its standings are left out")) << said_.str();
  EXPECT_EQ(Standings(Hub()), league);
  EXPECT_EQ(Do(Hub(), "status"), 0);
  EXPECT_TRUE(Said("Season 1;")) << said_.str();

  // The same word as the hub's, signed by a board outside the league.
  word.from = Address("21:1/1");
  word.to = Address("21:1/100");
  word.boards.clear();
  word.links.drops = {{Address("21:1/1"), later}};
  word.links.season = 7;
  WriteFile(Member() / "in" / "SUNRISE_word.vrl", signed_by(Stranger(), word));
  EXPECT_EQ(Do(Member(), "receive"), 1);
  EXPECT_TRUE(Said("its signature is not 21:1/1's")) << said_.str();
  EXPECT_EQ(Standings(Member()), league);
}

}  // namespace
}  // namespace game::league
