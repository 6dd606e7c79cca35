// vrleague status tells the sysop what needs doing, and exits 1 when anything does: a busy
// file a dead mailer left, a packet no flow file lists, packets and folders the mailer cannot
// read or delete, refusals; and per board when it was last heard from.
#include <gtest/gtest.h>

#include <string>

#include "game/league/league_run.h"
#include "tests/game/league_fake_boards.h"
#include "tests/game/stored_records.h"

namespace game::league {
namespace {

using game::testing::PlayerBytes;

class LeagueStatus : public testing::FakeBoards {
 protected:
  void OnePlayer(const std::filesystem::path& dir, const std::string& gold = "100") {
    files_.PutFile(dir / "PLAYERS.DAT", PlayerBytes("Joan", gold, "1", "Peasant", "N", "d"));
  }
  bool Says(const std::string& text) const { return Said().find(text) != std::string::npos; }
};

TEST_F(LeagueStatus, BeforeTheFirstRunItSaysSoAndCountsOneAsOne) {
  EXPECT_EQ(Do(Hub(), "status"), 0) << Said();
  EXPECT_TRUE(Says("(the hub, 1 member)")) << Said();
  EXPECT_TRUE(Says("No LEAGUE.DAT yet")) << Said();
  EXPECT_FALSE(Says("Next send")) << Said();
  EXPECT_TRUE(Says("21:1/100: never")) << Said();

  OnePlayer(West());
  EXPECT_EQ(Do(West(), "send"), 0);
  EXPECT_TRUE(Says(": 1 player of 1 board")) << Said();
  Deliver(West(), Hub());
  EXPECT_EQ(Do(Hub(), "receive"), 0);
  EXPECT_TRUE(Says(": 1 change merged")) << Said();
  EXPECT_EQ(Do(Hub(), "status"), 0) << Said();
  EXPECT_TRUE(Says("21:1/100  1 player, through sequence")) << Said();
  EXPECT_TRUE(Says("21:1/100: last ")) << Said();
  EXPECT_TRUE(Says("(1 minute ago)")) << Said();
  EXPECT_TRUE(Says("Next send: sequence")) << Said();
}

TEST_F(LeagueStatus, AStaleBusyFileIsReportedWithItsAgeAndWhatToDo) {
  OnePlayer(West());
  files_.SetClockSeconds(now_ - 3 * 86'400);
  files_.PutFile(West() / "out" / "00010001.bsy", "4242\n");
  EXPECT_EQ(Do(West(), "send"), 1);
  EXPECT_TRUE(Says("the mailer is in session with 21:1/1: the packet waits for the next run "
                   "(/bbs/west/out/00010001.bsy is 3 days old: if no mailer is in session, "
                   "remove it, or set kill-old-bsy in binkd.cfg)"))
      << Said();
  EXPECT_EQ(Do(West(), "status"), 1);
  EXPECT_TRUE(Says("Needs the sysop: /bbs/west/out/00010001.bsy is 3 days old")) << Said();
  // A fresh one is a session in progress: nothing to tell.
  files_.SetClockSeconds(now_);
  files_.PutFile(West() / "out" / "00010001.bsy", "4242\n");
  EXPECT_EQ(Do(West(), "status"), 0) << Said();
}

TEST_F(LeagueStatus, APacketNoFlowFileListsIsReported) {
  OnePlayer(West());
  EXPECT_EQ(Do(West(), "send"), 0);
  EXPECT_EQ(Do(West(), "status"), 0) << Said();
  // The mailer could not read it and dropped its line.
  files_.Remove(West() / "out" / "00010001.flo");
  EXPECT_EQ(Do(West(), "status"), 1);
  EXPECT_TRUE(Says("league-out/ but no flow file lists it")) << Said();
}

TEST_F(LeagueStatus, WhatTheMailerRunningAsAnotherUserCannotReadOrDeleteIsNamed) {
  OnePlayer(West());
  EXPECT_EQ(Do(West(), "send"), 0);
  const std::filesystem::path spool = West() / "league-out";
  std::vector<std::string> names;
  files_.List(spool, &names);
  ASSERT_EQ(names.size(), 1u);
  const std::filesystem::path packet = spool / names[0];
  // The mailer owns the outbound (user 107, group 120); the board is user 1000.
  files_.SetOwner(West() / "out", 107, 120);
  files_.SetOwner(spool, 1000, 1000);
  files_.SetOwner(packet, 1000, 1000);
  files_.SetPermissions(spool, 0700);
  files_.SetPermissions(packet, 0600);
  EXPECT_EQ(Do(West(), "status"), 1);
  EXPECT_TRUE(Says("cannot read a packet: " + packet.string() + " (mode 0600) lacks other r"))
      << Said();
  EXPECT_TRUE(Says(spool.string() + " (mode 0700) lacks other rwx")) << Said();
  // Shared through the mailer's group, readable and writable by it: all is well.
  files_.SetOwner(spool, 1000, 120);
  files_.SetOwner(packet, 1000, 120);
  files_.SetPermissions(spool, 02770);
  files_.SetPermissions(packet, 0640);
  EXPECT_EQ(Do(West(), "status"), 0) << Said();
  files_.SetPermissions(spool, 02750);
  EXPECT_EQ(Do(West(), "status"), 1);
  EXPECT_TRUE(Says(spool.string() + " (mode 2750) lacks group w: chmod g+w")) << Said();
}

TEST_F(LeagueStatus, RefusalsAreCountedPerSenderWithTheLastReason) {
  files_.PutFile(Hub() / "in" / "SUNRISE_a.vrl", "junk");
  EXPECT_EQ(Do(Hub(), "receive"), 1);
  files_.PutFile(Hub() / "in" / "SUNRISE_b.vrl", "junk");
  EXPECT_EQ(Do(Hub(), "receive"), 1);
  EXPECT_EQ(Do(Hub(), "status"), 1);
  EXPECT_TRUE(Says("unknown senders: packets that could not be read; 2 packets refused, the last "))
      << Said();
  EXPECT_TRUE(Says("Needs the sysop: 2 packets from unknown senders refused")) << Said();
  // A week on, old refusals no longer need the sysop, but a member long silent does.
  OnePlayer(West());
  Do(West(), "send");
  Deliver(West(), Hub());
  Do(Hub(), "receive");
  now_ += 8 * 86'400;
  EXPECT_EQ(Do(Hub(), "status"), 1);
  EXPECT_FALSE(Says("Needs the sysop: 2 packets")) << Said();
  EXPECT_TRUE(Says("Needs the sysop: 21:1/100 has not been heard from for 8 days")) << Said();
}

}  // namespace
}  // namespace game::league
