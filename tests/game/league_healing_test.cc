// What the mail loses, made good: a damaged or lost packet asked for again, the hub's full
// standing on its schedule, a state put back from a backup or lost, resync; and the hub's
// governance: a dropped member, a new season, the public key. The mailer is the fixture's
// copy of the attached files, the time the test's own (no sleeps).
#include <gtest/gtest.h>

#include <string>

#include "tests/game/league_run_fixture.h"

namespace game::league {
namespace {

constexpr int64_t kWeek = 7 * 24 * 3600;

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

}  // namespace
}  // namespace game::league
