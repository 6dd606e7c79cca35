// The Queen's side: the coronation's file updates, the dethroned Queen's demotion, the days of
// a reign, the share credited to a reigning Queen, and damaged queens lists.
#include <gtest/gtest.h>

#include "door/run_end.h"
#include "game/error_locations.h"
#include "game/queens_demotion.h"
#include "game/queens_list.h"
#include "game/text.h"
#include "tests/game/records_harness.h"

namespace game {
namespace {

using testing::PlayerBytes;
using testing::QueenBytes;
using testing::RecordAt;
using testing::RecordsHarness;

// The caller as the scoring leaves her after the right answer that crowns her.
void CrownCaller(RecordsHarness& h, std::string_view name, int64_t gold, int64_t experience,
                 int64_t record_number) {
  GameState& state = h.game.State();
  state.PlayerName = name;
  state.Gold = gold;
  state.Experience = experience;
  state.Level = "Sovereign";
  state.RecordNumber = record_number;
  h.game.FindReigningQueen();
  h.game.CheckCrown();
  ASSERT_TRUE(state.Crowned);
  h.platform.waiter.CallerTypes("\r");  // the coronation screen's PressEnter
}

TEST(CoronationTest, TheFirstQueenEverOpensTheListAndClosesNothing) {
  RecordsHarness h;
  h.Put("PLAYERS.DAT", PlayerBytes("Bea", "500", "100", "Peasant", "N", "03-01-1996"));
  CrownCaller(h, "Ada Lovelace", 33500, 9000, 2);
  h.game.CrownNewQueen();

  EXPECT_EQ(h.Get("QUENSLST.DAT"),
            QueenBytes("Ada Lovelace", "33500", "9000", "C", "03-07-1996"));
  const std::string players = h.Get("PLAYERS.DAT");
  ASSERT_EQ(players.size(), 130u);
  EXPECT_EQ(RecordAt(players, 65, 1), PlayerBytes("Bea", "500", "100", "Peasant", "N", "03-01-1996"));
  EXPECT_EQ(RecordAt(players, 65, 2),
            PlayerBytes("Ada Lovelace", "33500", "9000", "Sovereign", "Y", "03-07-1996"));
}

TEST(CoronationTest, TheOldQueenIsDethronedDemotedAndHerReignClosed) {
  RecordsHarness h;
  h.Put("PLAYERS.DAT",
        PlayerBytes("Bea", "40000", "13500", "Princess", "Y", "01-02-1996") +
            PlayerBytes("Ada", "39000", "9000", "Princess", "N", "03-06-1996"));
  const std::string first_reign = QueenBytes("Cleo", "35000", "8000", "12", "12-01-1995");
  h.Put("QUENSLST.DAT", first_reign + QueenBytes("Bea", "39000", "13000", "C", "03-01-1996"));
  CrownCaller(h, "Ada", 40001, 9300, 2);
  h.game.CrownNewQueen();

  const std::string list = h.Get("QUENSLST.DAT");
  ASSERT_EQ(list.size(), 3 * 57u);
  EXPECT_EQ(RecordAt(list, 57, 1), first_reign);
  // Her entry closes with the days she reigned; its gold stays as last saved in her reign.
  EXPECT_EQ(RecordAt(list, 57, 2), QueenBytes("Bea", "39000", "13000", "6", "03-01-1996"));
  EXPECT_EQ(RecordAt(list, 57, 3), QueenBytes("Ada", "40001", "9300", "C", "03-07-1996"));
  const std::string players = h.Get("PLAYERS.DAT");
  EXPECT_EQ(RecordAt(players, 65, 1),
            PlayerBytes("Bea", "13500", "0", "Swordswomen", "N", "01-02-1996"));
  EXPECT_EQ(RecordAt(players, 65, 2),
            PlayerBytes("Ada", "40001", "9300", "Sovereign", "Y", "03-07-1996"));
}

TEST(CoronationTest, ATieWithTheQueenDoesNotCrownAndAQueenWith25000ExperienceFallsToMonarch) {
  RecordsHarness h;
  h.Put("PLAYERS.DAT", PlayerBytes("Bea", "40000", "25000", "Princess", "Y", "01-02-1996"));
  h.Put("QUENSLST.DAT", QueenBytes("Bea", "40000", "25000", "C", "03-07-1996"));
  CrownCaller(h, "Ada", 40001, 100, 2);
  h.game.CrownNewQueen();
  EXPECT_EQ(RecordAt(h.Get("PLAYERS.DAT"), 65, 1),
            PlayerBytes("Bea", "25000", "0", "Monarch", "N", "01-02-1996"));
  // Crowned and dethroned on the same day: one day of reign.
  EXPECT_EQ(RecordAt(h.Get("QUENSLST.DAT"), 57, 1),
            QueenBytes("Bea", "40000", "25000", "1", "03-07-1996"));
}

TEST(DemotionLevelTest, FollowsTheGoldBandsBelowSovereign) {
  struct Case {
    int64_t experience;
    std::string_view level;
  } cases[] = {{0, "Peasant"},      {6000, "Peasant"},      {6001, "Squire"},
               {10000, "Squire"},   {10001, "Warrior"},     {13000, "Warrior"},
               {13001, "Swordswomen"}, {18000, "Swordswomen"}, {18001, "Monarch"},
               {9'999'999, "Monarch"}};
  for (const Case& c : cases) EXPECT_EQ(DemotionLevel(c.experience), c.level) << c.experience;
}

TEST(CloseReignTest, CountsTheDaysOfTheReign) {
  struct Case {
    std::string_view crowned_on;
    int year, month, day;  // today
    std::string_view days;
  } cases[] = {
      {"03-07-1996", 1996, 3, 7, "1  "},    // crowned and dethroned the same day
      {"02-28-2000", 2000, 3, 1, "2  "},    // 2000 is a leap year
      {"02-28-2100", 2100, 3, 1, "1  "},    // 2100 is not
      {"01-01-95", 1995, 1, 31, "30 "},     // a two-digit year is widened
      {"01-01-1996", 1998, 9, 27, "100"},   // 1000 days keep their first three characters
      {"03-12-1996", 1996, 3, 7, "-5 "},    // the clock set back: kept as it comes
      {"xx-yy-zzzz", 1996, 3, 7, "-13"},    // no number: year 0 is 2000, day and month 0
  };
  for (const Case& c : cases) {
    RecordsHarness h;
    h.Put("QUENSLST.DAT", QueenBytes("Bea", "40000", "100", "C", c.crowned_on));
    h.SetToday(c.year, c.month, c.day);
    h.game.State().QueenExists = true;
    h.game.CloseReign();
    EXPECT_EQ(h.Get("QUENSLST.DAT").substr(44, 3), c.days) << c.crowned_on;
  }
}

TEST(CloseReignTest, AnImpossibleCoronationYearStopsTheProgramWithTheListUntouched) {
  RecordsHarness h;
  const std::string list = QueenBytes("Bea", "40000", "100", "C", "03-07-1200");
  h.Put("QUENSLST.DAT", list);
  h.game.State().QueenExists = true;
  EXPECT_THROW(h.game.CloseReign(), door::RunEnded);
  EXPECT_EQ(h.Get("QUENSLST.DAT"), list);
}

TEST(CloseReignTest, OnlyTheFirstOpenReignIsClosedAndAListWithoutOneIsLeftAlone) {
  RecordsHarness h;
  const std::string closed = QueenBytes("Cleo", "1", "1", "12", "01-01-1990");
  const std::string second_open = QueenBytes("Dora", "3", "3", "c", "03-01-1996");
  h.Put("QUENSLST.DAT", closed + QueenBytes("Bea", "2", "2", " c ", "03-05-1996") + second_open);
  h.game.State().QueenExists = true;
  h.game.CloseReign();
  const std::string list = h.Get("QUENSLST.DAT");
  EXPECT_EQ(RecordAt(list, 57, 2), QueenBytes("Bea", "2", "2", "2", "03-05-1996"));
  EXPECT_EQ(RecordAt(list, 57, 3), second_open);

  h.Put("QUENSLST.DAT", closed);
  h.game.CloseReign();
  h.game.UpdateQueenEntry();
  EXPECT_EQ(h.Get("QUENSLST.DAT"), closed);
}

TEST(SaveQueenRecordTest, AReigningQueenIsCreditedInHerRecordAndHerEntry) {
  RecordsHarness h;
  h.Put("PLAYERS.DAT", PlayerBytes("Ada", "500", "90", "Peasant", "N", "03-01-1996") +
                           PlayerBytes("Bea", "40000", "13500", "Princess", "Y", "01-02-1996"));
  h.Put("QUENSLST.DAT", QueenBytes("Bea", "39000", "13000", "C", "01-01-1996"));
  GameState& state = h.game.State();
  h.game.FindReigningQueen();
  state.QueenGoldShare = 100;
  state.QueenExperienceShare = 50;
  h.game.CreditQueen();
  EXPECT_EQ(h.Get("QUENSLST.DAT"), QueenBytes("Bea", "40100", "13550", "C", "01-01-1996"));
  EXPECT_EQ(RecordAt(h.Get("PLAYERS.DAT"), 65, 2),
            PlayerBytes("Bea", "40100", "13550", "Princess", "Y", "01-02-1996"));
}

TEST(SaveQueenRecordTest, WithoutAQueenNothingIsWritten) {
  RecordsHarness h;
  const std::string players = PlayerBytes("Ada", "500", "90", "Peasant", "N", "03-01-1996");
  const std::string list = QueenBytes("Bea", "39000", "13000", "C", "01-01-1996");
  h.Put("PLAYERS.DAT", players);
  h.Put("QUENSLST.DAT", list);
  h.game.FindReigningQueen();
  h.game.State().QueenGoldShare = 100;
  h.game.CreditQueen();
  EXPECT_EQ(h.Get("PLAYERS.DAT"), players);
  EXPECT_EQ(h.Get("QUENSLST.DAT"), list);
}

TEST(QueensListFileTest, APartialEntryAtTheEndIsNeverReadAndTheNextEntryCoversIt) {
  RecordsHarness h;
  const std::string entry = QueenBytes("Bea", "39000", "13000", "12", "01-01-1996");
  h.Put("QUENSLST.DAT", entry + "Half an ent");
  QueensList list(h / "QUENSLST.DAT");
  ASSERT_EQ(list.LoadQueensList().size(), 1u);
  h.game.State().PlayerName = "Ada";
  h.game.State().Gold = 33001;
  h.game.AddQueen();
  EXPECT_EQ(h.Get("QUENSLST.DAT"), entry + QueenBytes("Ada", "33001", "0", "C", "03-07-1996"));
}

TEST(QueensListFileTest, AFailureGoesOutWithItsLocation) {
  RecordsHarness h;
  std::filesystem::create_directory(h / "QUENSLST.DAT");  // not a file: cannot be opened
  try {
    h.game.AddQueen();
    FAIL() << "no failure";
  } catch (const door::RuntimeFailure& failure) {
    EXPECT_EQ(failure.Location(), location::kQueensAdd);
  }
}

}  // namespace
}  // namespace game
