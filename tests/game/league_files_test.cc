// The league's files are as safe as the game's: a named pipe, a device or a file too large at
// any of the league's paths is refused at once with its reason, a left-over temporary name is
// never written through, only this board's own packets go to the mailer, and a board over the
// league's cap on players is refused and kept aside.
#include <gtest/gtest.h>

#include <string>

#include "game/league/league_files.h"
#include "game/league/league_run.h"
#include "game/league/league_setup.h"
#include "game/league/packet.h"
#include "tests/game/league_fake_boards.h"
#include "tests/game/stored_records.h"

namespace game::league {
namespace {

using game::testing::PlayerBytes;

// Adds a players-file writer to the two in-memory boards. A test lays out files, runs a command
// through Do and checks its return value, its words and the files left. Do opens the board anew
// and clears the last run's words each time, so Said() must be checked before the next Do. Here 0
// is a run that did its work, 1 a receive that refused something, and 2 a run that could not go
// ahead.
class LeagueFiles : public testing::FakeBoards {
 protected:
  // Replaces the whole PLAYERS.DAT; the records differ in name alone, from "Player 0" up. Calling
  // it again with another count changes the board's list, which gives the next send something new
  // to tell.
  void Players(const std::filesystem::path& dir, int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
      bytes += PlayerBytes("Player " + std::to_string(i), "100", "1", "Peasant", "N", "12-24-2026");
    }
    files_.PutFile(dir / "PLAYERS.DAT", bytes);
  }
};

TEST_F(LeagueFiles, APipeOrADeviceAtLeagueDatStopsEveryRunWithItsKind) {
  Players(West(), 1);
  for (door::PathKind kind : {door::PathKind::kPipe, door::PathKind::kCharacterDevice}) {
    files_.PutSpecial(West() / "LEAGUE.DAT", kind);
    for (const char* command : {"send", "receive", "status", "standings"}) {
      EXPECT_EQ(Do(West(), command), 2) << command;
      // Do returns 2 for any board it cannot open, so only the message shows that LEAGUE.DAT, and
      // its kind, stopped the run.
      EXPECT_NE(Said().find(std::string("LEAGUE.DAT is ") + door::PathKindName(kind) +
                            ", not a file"),
                std::string::npos)
          << Said();
    }
  }
}

TEST_F(LeagueFiles, APipeAtTheLeagueFileOrTheKeyIsRefusedSayingWhatItIs) {
  files_.PutSpecial(West() / "LEAGUE.CFG", door::PathKind::kPipe);
  EXPECT_EQ(Do(West(), "status"), 2);
  EXPECT_NE(Said().find("LEAGUE.CFG is a named pipe, not a file"), std::string::npos) << Said();
  // Plain league files again in place of the pipe, so that what stops the next run is the key.
  WriteLeagueFiles("");
  files_.PutSpecial(West() / "league.key", door::PathKind::kCharacterDevice);
  Players(West(), 1);
  EXPECT_EQ(Do(West(), "send"), 2);
  EXPECT_NE(Said().find("league.key"), std::string::npos) << Said();
}

TEST_F(LeagueFiles, ALeagueFileOrStateLargerThanItsKindIsRefused) {
  // One byte over the limit is the smallest size to be refused; the message checked below ties the
  // refusal to the size, not to what the bytes say.
  files_.PutFile(West() / "LEAGUE.CFG", std::string(kMostConfigBytes + 1, '#'));
  EXPECT_EQ(Do(West(), "status"), 2);
  EXPECT_NE(Said().find("is larger than"), std::string::npos) << Said();
}

TEST_F(LeagueFiles, ALogThatIsAPipeIsToldOnceAndTheRunGoesOn) {
  // The log's name is relative and is taken from the play folder, hence /bbs/west/league.log in
  // the message below.
  WriteLeagueFiles("log league.log\n");
  files_.PutSpecial(West() / "league.log", door::PathKind::kPipe);
  Players(West(), 1);
  EXPECT_EQ(Do(West(), "send"), 0) << Said();
  EXPECT_NE(Said().find("cannot write the log /bbs/west/league.log: /bbs/west/league.log is a "
                        "named pipe, not a file"),
            std::string::npos)
      << Said();
  // The packet went out in the same run that could not write its log.
  EXPECT_NE(Said().find("sent sequence"), std::string::npos) << Said();
}

TEST_F(LeagueFiles, ALogGrownPastItsLimitIsMovedAside) {
  // With no log line in LEAGUE.CFG the log is vrleague.log. One byte over the limit is enough to
  // have it moved.
  files_.PutFile(West() / "vrleague.log", std::string(kMostLogBytes + 1, 'x'));
  Do(West(), "receive");
  // The old log is kept whole under .old, and the small size of the new one shows that this run
  // did not append to the old bytes.
  EXPECT_EQ(files_.Bytes(West() / "vrleague.log.old").size(), size_t(kMostLogBytes) + 1);
  EXPECT_LT(files_.Bytes(West() / "vrleague.log").size(), 200u);
}

TEST_F(LeagueFiles, WhatIsNotAPlainFileInTheInboundIsRefusedAndSetAside) {
  files_.PutSpecial(Hub() / "in" / "SUNRISE_pipe.vrl", door::PathKind::kPipe);
  files_.PutSpecial(Hub() / "in" / "SUNRISE_zero.vrl", door::PathKind::kCharacterDevice);
  EXPECT_EQ(Do(Hub(), "receive"), 1);
  EXPECT_NE(Said().find("refused SUNRISE_pipe.vrl: it is a named pipe, not a file"),
            std::string::npos)
      << Said();
  EXPECT_NE(Said().find("refused SUNRISE_zero.vrl: it is a character device, not a file"),
            std::string::npos)
      << Said();
  // The pipe itself is moved, still a pipe, without being read; gone from the inbound, it is not
  // met again by the next receive.
  EXPECT_EQ(files_.KindOf(Hub() / "league-bad" / "SUNRISE_pipe.vrl"), door::PathKind::kPipe);
  EXPECT_EQ(files_.KindOf(Hub() / "in" / "SUNRISE_pipe.vrl"), door::PathKind::kMissing);
}

TEST_F(LeagueFiles, TheStateIsWrittenAnewWhateverLiesAtItsTemporaryName) {
  Players(West(), 1);
  // A pipe already lies where the new state is first written. The run must clear it away rather
  // than write into it, and nothing may be left at that name afterwards.
  files_.PutSpecial(West() / "LEAGUE.DAT.new", door::PathKind::kPipe);
  EXPECT_EQ(Do(West(), "send"), 0) << Said();
  EXPECT_TRUE(files_.HasFile(West() / "LEAGUE.DAT"));
  EXPECT_FALSE(door::PathExists(files_.KindOf(West() / "LEAGUE.DAT.new")));
}

TEST_F(LeagueFiles, OnlyThisBoardsOwnPacketsInLeagueOutAreAttached) {
  Players(West(), 1);
  EXPECT_EQ(Do(West(), "send"), 0) << Said();
  // LEAGUE.DAT edited to attach other files: a secret elsewhere, a file in league-out that
  // is not a packet of this board's, a path that climbs out of league-out.
  files_.PutFile("/etc/secret", "secret");
  files_.PutFile(West() / "league-out" / "notes.txt", "x");
  // A packet's name gives the sender first and then the receiver, so this one is the hub's to this
  // board. The file exists, so it is its name, and not its absence, that keeps it from being
  // attached.
  files_.PutFile(West() / "league-out" / "SUNRISE_21-1-1_21-1-100_5.vrl", "x");
  std::string state = files_.Bytes(West() / "LEAGUE.DAT");
  const std::string extra = "pending 21:1/1 /etc/secret\npending 21:1/1 /bbs/west/league-out/notes.txt\n"
                            "pending 21:1/1 /bbs/west/league-out/SUNRISE_21-1-1_21-1-100_5.vrl\n"
                            "pending 21:1/1 /bbs/west/league-out/../../../etc/secret\n";
  // Pending lines are put in before the first event line. The first send must have left an event
  // in the state: without one, find gives npos and insert throws.
  state.insert(state.find("event "), extra);
  files_.PutFile(West() / "LEAGUE.DAT", state);
  // The flow file for 21:1/1 is named by net and node in four hexadecimal digits each. With the
  // first send's copy removed, the one read below holds only what the second send attached.
  files_.Remove(West() / "out" / "00010001.flo");
  // Two players where there was one, so that the second send has a change to carry.
  Players(West(), 2);
  EXPECT_EQ(Do(West(), "send"), 0) << Said();
  const std::string flow = files_.Bytes(West() / "out" / "00010001.flo");
  // This one search covers both the plain path to the secret and the one that climbs out of
  // league-out.
  EXPECT_EQ(flow.find("secret"), std::string::npos) << flow;
  EXPECT_EQ(flow.find("notes.txt"), std::string::npos) << flow;
  EXPECT_EQ(flow.find("21-1-1_21-1-100"), std::string::npos) << flow;
  EXPECT_NE(flow.find("/bbs/west/league-out/SUNRISE_21-1-100_21-1-1_"), std::string::npos) << flow;
  EXPECT_NE(Said().find("not attached: /etc/secret is not one of this board's packets"),
            std::string::npos)
      << Said();
  EXPECT_EQ(files_.Bytes("/etc/secret"), "secret");
}

TEST_F(LeagueFiles, FlowFileLinesAreInTheirNormalFormWhateverThePlayFolderIsCalled) {
  Players(West(), 1);
  std::string error;
  // As vrleague without --dir: the play folder is ".", the packets folder "./league-out".
  std::optional<LeagueBoard> board = OpenLeagueBoard(files_, West() / ".", &error);
  ASSERT_TRUE(board) << error;
  EXPECT_EQ(RunSend(*board, now_, said_), 0) << Said();
  const std::string flow = files_.Bytes(West() / "out" / "00010001.flo");
  // In a flow file the ^ before a path asks the mailer to delete the file once it is sent; Deliver
  // plays this by cutting the first character and removing the file.
  EXPECT_NE(flow.find("^/bbs/west/league-out/SUNRISE_21-1-100_21-1-1_"), std::string::npos) << flow;
  EXPECT_EQ(flow.find("/./"), std::string::npos) << flow;
}

TEST_F(LeagueFiles, ABoardOverTheLeaguesCapIsRefusedKeptAsideAndSaysWhy) {
  // The cap of 3 goes into both boards' files; the member's own send is stopped by it before the
  // hub's is tried.
  WriteLeagueFiles("most-players 3\n");
  Players(West(), 4);
  EXPECT_EQ(Do(West(), "send"), 2);
  EXPECT_NE(Said().find("this board has 4 players, more than the 3 a board may have"),
            std::string::npos)
      << Said();
  // A member whose own file allows more: the hub refuses its packet.
  files_.PutFile(West() / "LEAGUE.CFG",
                 files_.Bytes(West() / "LEAGUE.CFG").replace(
                     files_.Bytes(West() / "LEAGUE.CFG").find("most-players 3"), 14,
                     "most-players 9"));
  // Only the member's cap is now 9, so its 4 players go out; the hub still holds to 3 and refuses
  // them.
  EXPECT_EQ(Do(West(), "send"), 0) << Said();
  Deliver(West(), Hub());
  EXPECT_EQ(Do(Hub(), "receive"), 1);
  EXPECT_NE(Said().find("it carries 4 players for 21:1/100, more than the 3 a board may have"),
            std::string::npos)
      << Said();
  std::vector<std::string> bad;
  files_.List(Hub() / "league-bad", &bad);
  EXPECT_EQ(bad.size(), 1u);
  EXPECT_EQ(Do(Hub(), "standings"), 0);
  // The hub has no players file of its own here, so empty standings show that none of the 4
  // players was merged.
  EXPECT_EQ(Said(), "");
}

TEST_F(LeagueFiles, ABoardStoredOverTheCapIsDroppedFromTheStateSayingSo) {
  Players(West(), 4);
  EXPECT_EQ(Do(West(), "send"), 0) << Said();
  Deliver(West(), Hub());
  EXPECT_EQ(Do(Hub(), "receive"), 0) << Said();
  // The 4 players were taken under the default cap. Lowering it afterwards acts on what is already
  // stored: the next receive drops the board and still returns 0, as no packet was refused.
  WriteLeagueFiles("most-players 3\n");
  EXPECT_EQ(Do(Hub(), "receive"), 0);
  EXPECT_NE(Said().find("dropped the 4 players held for 21:1/100: more than the 3"),
            std::string::npos)
      << Said();
  EXPECT_EQ(Do(Hub(), "standings"), 0);
  EXPECT_EQ(Said(), "");
}

TEST_F(LeagueFiles, RefusedPacketsArePrunedAfterTheirDays) {
  WriteLeagueFiles("keep-bad 2\n");
  files_.PutFile(Hub() / "league-bad" / "SUNRISE_old.vrl", "x");
  files_.PutFile(Hub() / "league-bad" / "SUNRISE_old.vrl.1", "x");
  // Three days, 259,200 seconds, against the two that keep-bad allows. SUNRISE_new.vrl is put in
  // after the clock has moved, so it is refused and set aside but not pruned; the copy ending in
  // .1 counts as a refused packet too, which makes 2 removed.
  now_ += 3 * 86'400;
  files_.SetClockSeconds(now_);
  files_.PutFile(Hub() / "in" / "SUNRISE_new.vrl", "x");
  EXPECT_EQ(Do(Hub(), "receive"), 1);
  std::vector<std::string> bad;
  files_.List(Hub() / "league-bad", &bad);
  EXPECT_EQ(bad, std::vector<std::string>{"SUNRISE_new.vrl"});
  EXPECT_NE(Said().find("removed 2 refused packets older than 2 days"), std::string::npos)
      << Said();
}

TEST_F(LeagueFiles, SetupSpoolOpensThePacketsAndTheMailersFoldersToTheMailersGroup) {
  WriteLeagueFiles("packets /var/spool/ftn/league-out\n");
  files_.SetOwner(West(), 1000, 1000);
  // The play folder belongs to 1000 and the mailer's folders to 64000; the packets folder must end
  // with the first as owner and the second as group.
  files_.SetOwner(West() / "out", 64000, 64000);
  files_.SetOwner(West() / "in", 64000, 64000);
  files_.SetPermissions(West() / "out", 0755);
  files_.SetPermissions(West() / "in", 0755);
  std::string error;
  std::optional<LeagueBoard> board = OpenLeagueBoard(files_, West(), &error);
  ASSERT_TRUE(board) << error;
  EXPECT_EQ(RunSetupSpool(*board, said_), 0) << Said();
  door::FileStamp stamp;
  ASSERT_FALSE(files_.Stamp("/var/spool/ftn/league-out", &stamp).Failed());
  EXPECT_EQ(stamp.owner, 1000u);
  EXPECT_EQ(stamp.group, 64000u);
  // Owner and group have full use and others none. The leading 2 is the set-group-ID bit, by which
  // new files in the folder take its group.
  EXPECT_EQ(stamp.permissions, 02770u);
  ASSERT_FALSE(files_.Stamp(West() / "in", &stamp).Failed());
  // The inbound was 0755: it gains the group's write and the set-group-ID bit, and others keep
  // their reading.
  EXPECT_EQ(stamp.permissions, 02775u);
  // The board's packets now wait there, readable by the mailer.
  Players(West(), 1);
  EXPECT_EQ(Do(West(), "send"), 0) << Said();
  std::vector<std::string> names;
  files_.List("/var/spool/ftn/league-out", &names);
  ASSERT_EQ(names.size(), 1u);
  ASSERT_FALSE(files_.Stamp("/var/spool/ftn/league-out/" + names[0], &stamp).Failed());
  EXPECT_EQ(stamp.permissions, 0644u);
}

}  // namespace
}  // namespace game::league
