// The sysop's reset: what vrreset does to the two files, and how the game meets the state it
// leaves (callers enrolled anew, a coronation without a Queen to out-gold, an old "C" kept).
#include <gtest/gtest.h>

#include <sstream>

#include "game/records/sysop_reset.h"
#include "tests/game/records_harness.h"
#include "tests/support/game_access.h"
#include "tests/support/door_access.h"

namespace game {
namespace {

using testing::PlayerBytes;
using testing::QueenBytes;
using testing::RecordAt;
using testing::RecordsHarness;

// The reset is handed its date and does not read the harness's clock. It is the same noon that the
// harness sets, so reigns closed here and crowns won in the game share one day.
const door::WallTime kToday{1996, 3, 7, 12, 0, 0};

struct ResetRun {
  // The tests below expect 0 when the reset was done or had nothing to do, 1 when the sysop did
  // not agree, and 2 when it could not be carried out.
  int exit_code;
  std::string said;
};

// The answers stand for what the sysop types; an empty string is input that has already ended.
// With yes set the reset goes ahead without an answer.
ResetRun Reset(const RecordsHarness& h, std::string answers, bool close_reign, bool yes) {
  std::istringstream in(answers);
  std::ostringstream out;
  // The request names the play folder, not the data folder, which the reset has to learn from
  // SETUP.DAT there.
  ResetRequest request{h.Folder(), close_reign, yes};
  // The reset over the files the game's node has: in memory, or on the disk.
  const int code = RunSysopReset(*h.platform.files, request, in, out, kToday);
  return {code, out.str()};
}

const std::string kOldPlayers =
    PlayerBytes("Ada", "500", "100", "Peasant", "N", "03-01-1996") +
    PlayerBytes("Bea", "40000", "13500", "Princess", "Y", "01-02-1996");
// The fourth field tells the two kinds of entry apart: a closed reign has its length in days, an
// open one has "C".
const std::string kClosedReign = QueenBytes("Cleo", "35000", "8000", "12", "12-01-1995");
// From 1 March to the reset on 7 March makes the 6 days that the tests expect for Bea.
const std::string kOpenReign = QueenBytes("Bea", "40000", "13500", "C", "03-01-1996");

TEST(ResetToolTest, AsksFirstAndChangesNothingWithoutAYes) {
  // A plain no, a bare Enter and the end of the input all count as a refusal.
  for (std::string answer : {"n\n", "\n", ""}) {
    RecordsHarness h;
    h.Put("PLAYERS.DAT", kOldPlayers);
    h.Put("QUENSLST.DAT", kClosedReign + kOpenReign);
    ResetRun run = Reset(h, answer, true, false);
    EXPECT_EQ(run.exit_code, 1);
    // What would be done is announced before the question, so it is said even when the answer is
    // no.
    EXPECT_NE(run.said.find("(2 players) will be removed"), std::string::npos) << run.said;
    EXPECT_NE(run.said.find("The reign of Bea, crowned on 03-01-1996, will be closed after 6 days"),
              std::string::npos)
        << run.said;
    EXPECT_NE(run.said.find("Nothing was changed."), std::string::npos);
    EXPECT_EQ(h.Get("PLAYERS.DAT"), kOldPlayers);
    EXPECT_EQ(h.Get("QUENSLST.DAT"), kClosedReign + kOpenReign);
  }
}

TEST(ResetToolTest, RemovesThePlayersFileAndKeepsTheListUnlessToldToCloseTheReign) {
  RecordsHarness h;
  h.Put("PLAYERS.DAT", kOldPlayers);
  h.Put("QUENSLST.DAT", kClosedReign + kOpenReign);
  ResetRun run = Reset(h, "yes\n", false, false);
  EXPECT_EQ(run.exit_code, 0) << run.said;
  // The file is removed, not emptied; the game creates it again when it next needs it.
  EXPECT_FALSE(h.Has("PLAYERS.DAT"));
  EXPECT_EQ(h.Get("QUENSLST.DAT"), kClosedReign + kOpenReign);
  EXPECT_NE(run.said.find("keeps the reign of Bea open"), std::string::npos) << run.said;
  EXPECT_NE(run.said.find("Removed "), std::string::npos);
}

TEST(ResetToolTest, ClosesEveryOpenReignWithItsDaysWhenTold) {
  RecordsHarness h("", "", "DATA\\");
  h.Put("SETUP.DAT", "data\\\r\n\r\n\r\n\r\n\r\n");  // the folder found ignoring case
  h.Put("DATA/PLAYERS.DAT", kOldPlayers);
  // A closed reign lies between two open ones, so the reset must go on past the first "C" and
  // leave the finished entry as it was.
  h.Put("DATA/QUENSLST.DAT",
        kOpenReign + kClosedReign + QueenBytes("Dora", "33001", "1", "C", "03-07-1996"));
  ResetRun run = Reset(h, "", true, true);
  EXPECT_EQ(run.exit_code, 0) << run.said;
  EXPECT_FALSE(h.Has("DATA/PLAYERS.DAT"));
  // Bea's reign gets its 6 days. Dora was crowned on the day of the reset, and her reign counts as
  // 1 day, not 0.
  EXPECT_EQ(h.Get("DATA/QUENSLST.DAT"),
            QueenBytes("Bea", "40000", "13500", "6", "03-01-1996") + kClosedReign +
                QueenBytes("Dora", "33001", "1", "1", "03-07-1996"));
  // Counts of one in the singular.
  EXPECT_NE(run.said.find("Closed the reign of Bea after 6 days.\n"), std::string::npos) << run.said;
  EXPECT_NE(run.said.find("Closed the reign of Dora after 1 day.\n"), std::string::npos) << run.said;
}

TEST(ResetToolTest, CountsOnePlayerInTheSingular) {
  RecordsHarness h;
  h.Put("PLAYERS.DAT", PlayerBytes("Ada", "500", "100", "Peasant", "N", "03-01-1996"));
  const ResetRun run = Reset(h, "", false, true);
  EXPECT_EQ(run.exit_code, 0) << run.said;
  EXPECT_NE(run.said.find("(1 player) will be removed"), std::string::npos) << run.said;
}

TEST(ResetToolTest, SaysSoWhenThereIsNothingToDoOrADateIsImpossible) {
  RecordsHarness h;
  ResetRun run = Reset(h, "", true, true);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.said.find("Nothing to do."), std::string::npos) << run.said;
  // Looking for open reigns must not leave an empty list file behind.
  EXPECT_FALSE(h.Has("QUENSLST.DAT"));

  const std::string impossible = QueenBytes("Bea", "40000", "13500", "C", "03-01-1200");
  h.Put("PLAYERS.DAT", kOldPlayers);
  h.Put("QUENSLST.DAT", impossible);
  run = Reset(h, "", true, true);
  EXPECT_EQ(run.exit_code, 2);
  // The players file is still there, so the date has to be checked before anything is removed; a
  // failed reset must not be left half done.
  EXPECT_EQ(h.Get("PLAYERS.DAT"), kOldPlayers);
  EXPECT_EQ(h.Get("QUENSLST.DAT"), impossible);

  h.Remove("SETUP.DAT");
  // No reign is to be closed this time, so no days need counting. Without SETUP.DAT the reset does
  // not fall back on the play folder, although a players file lies there.
  run = Reset(h, "", false, true);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(h.Get("PLAYERS.DAT"), kOldPlayers);
}

TEST(AfterResetTest, ACallerIsEnrolledAnewAndNobodyReigns) {
  RecordsHarness h;
  h.Put("PLAYERS.DAT", kOldPlayers);
  h.Put("QUENSLST.DAT", kOpenReign);
  // The reign is left open on purpose: the list still shows Bea with her "C" while the players
  // file is gone.
  ASSERT_EQ(Reset(h, "", false, true).exit_code, 0);
  door::DoorAccess(h.door).Call().UserName = "Bea";
  CallerOf(h.game).FindOrEnrolPlayer();
  EXPECT_TRUE(DayOf(h.game).new_player);
  EXPECT_EQ(DayOf(h.game).gold, 0);
  EXPECT_EQ(DayOf(h.game).level, "Peasant");
  // Bea was the second record before the reset; with the file gone, numbering starts again at 1.
  EXPECT_EQ(DayOf(h.game).record_number, 1);
  CrownOf(h.game).FindReigningQueen();
  // Whether a Queen reigns is decided by the flag in the players file. The open entry in the list
  // does not count.
  EXPECT_FALSE(ReignOf(h.game).queen_exists);
  EXPECT_FALSE(ScoresOf(h.game).Build());
}

// The old reign keeps its "C" through the reset; the new Queen's entry is a second "C", and
// the game's later updates and closing act on the first of them, the older one.
TEST(AfterResetTest, TheFirstQueenAfterTheResetOpensASecondReignAndUpdatesReachTheOlder) {
  // No reset is run here; an open reign without a players file is the state that one leaves.
  RecordsHarness h;
  h.Put("QUENSLST.DAT", kOpenReign);
  DayOf(h.game).player_name = "Dora";
  DayOf(h.game).gold = 33001;
  DayOf(h.game).experience = 500;
  DayOf(h.game).level = "Sovereign";
  DayOf(h.game).record_number = 1;
  CrownOf(h.game).FindReigningQueen();
  // CheckCrown relies on the search made just before it. At 33001 gold Dora is just past the 33000
  // at which a player is still a Sovereign.
  ASSERT_TRUE(CrownOf(h.game).CheckCrown());  // nobody to out-gold
  // The Enter is queued first because the coronation waits for a key before it returns.
  h.platform.waiter.CallerTypes("\r");
  CrownOf(h.game).CrownNewQueen();
  const std::string dora_crowned = QueenBytes("Dora", "33001", "500", "C", "03-07-1996");
  EXPECT_EQ(h.Get("QUENSLST.DAT"), kOpenReign + dora_crowned);

  // A later caller's play credits Queen Dora: the older entry takes her numbers.
  CrownOf(h.game).FindReigningQueen();
  ASSERT_TRUE(ReignOf(h.game).queen_exists);
  // Two misses' worth would be 100 and 50; this is one miss, so 33001 + 50 = 33051 gold and 500 +
  // 25 = 525 experience are expected below.
  ReignOf(h.game).queen_gold_share = 50;
  ReignOf(h.game).queen_experience_share = 25;
  CrownOf(h.game).CreditQueen();
  // Only the gold and the experience change in the older entry; Bea's name and crowning date stay.
  // Dora's own entry keeps the numbers of her coronation.
  EXPECT_EQ(h.Get("QUENSLST.DAT"),
            QueenBytes("Bea", "33051", "525", "C", "03-01-1996") + dora_crowned);
  // The players file is updated by record, so there the credit does reach Dora.
  EXPECT_EQ(RecordAt(h.Get("PLAYERS.DAT"), 65, 1),
            PlayerBytes("Dora", "33051", "525", "Sovereign", "Y", "03-07-1996"));
}

}  // namespace
}  // namespace game
