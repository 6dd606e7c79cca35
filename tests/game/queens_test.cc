// The Queen's side: the coronation's file updates, the dethroned Queen's demotion, the days of
// a reign, the share credited to a reigning Queen, and damaged queens lists. On the disk where a
// test reads the list through the system's own file calls.
#include <gtest/gtest.h>

#include "door/platform/posix_file_system.h"
#include "door/run_end.h"
#include "game/game_locations.h"
#include "game/rules/rules.h"
#include "game/records/queens_list.h"
#include "game/text.h"
#include "tests/game/records_harness.h"
#include "tests/support/game_access.h"
#include "tests/support/door_access.h"

namespace game {
namespace {

using testing::PlayerBytes;
using testing::QueenBytes;
using testing::RecordAt;
using testing::RecordsHarness;

// The caller as the scoring leaves her after the right answer that crowns her.
void CrownCaller(RecordsHarness& h, std::string_view name, int64_t gold, int64_t experience,
                 int64_t record_number) {
  // These fields go straight into the day's state, with no question played. A record number one
  // past the end of PLAYERS.DAT makes the coronation append the caller: with one 65-byte record on
  // file, number 2 brings the file to 130 bytes.
  DayOf(h.game).player_name = name;
  DayOf(h.game).gold = gold;
  DayOf(h.game).experience = experience;
  DayOf(h.game).level = "Sovereign";
  DayOf(h.game).record_number = record_number;
  // The reigning Queen has to be looked up before CheckCrown, which weighs the caller against her.
  // ASSERT_TRUE returns from the function it stands in, so it needs a void one; that is why this
  // helper hands nothing back.
  CrownOf(h.game).FindReigningQueen();
  ASSERT_TRUE(CrownOf(h.game).CheckCrown());
  // The key is queued before CrownNewQueen runs, because that call waits for it inside its own
  // screen. A test therefore calls CrownNewQueen after this helper, with no other waiting call in
  // between.
  h.platform.waiter.CallerTypes("\r");  // the coronation screen's PressEnter
}

// With no Y in Bea's record and no list file, there is no reign to close. The coronation has to
// create QUENSLST.DAT with one open entry, "C" in place of a day count, and leave Bea's record
// byte for byte as it was.
TEST(CoronationTest, TheFirstQueenEverOpensTheListAndClosesNothing) {
  RecordsHarness h;
  h.Put("PLAYERS.DAT", PlayerBytes("Bea", "500", "100", "Peasant", "N", "03-01-1996"));
  CrownCaller(h, "Ada Lovelace", 33500, 9000, 2);
  CrownOf(h.game).CrownNewQueen();

  EXPECT_EQ(h.Get("QUENSLST.DAT"),
            QueenBytes("Ada Lovelace", "33500", "9000", "C", "03-07-1996"));
  const std::string players = h.Get("PLAYERS.DAT");
  // Two records of 65 bytes. The size is asserted first since the record checks below cut the
  // string at fixed offsets.
  ASSERT_EQ(players.size(), 130u);
  EXPECT_EQ(RecordAt(players, 65, 1),
            PlayerBytes("Bea", "500", "100", "Peasant", "N", "03-01-1996"));
  EXPECT_EQ(RecordAt(players, 65, 2),
            PlayerBytes("Ada Lovelace", "33500", "9000", "Sovereign", "Y", "03-07-1996"));
  // The coronation screen, in the wizard's box.
  EXPECT_EQ(h.At(7, 32, 33), "Congratulations!  You are now the");
  EXPECT_EQ(h.At(12, 32, 36), "answers a question wrong.  You have:");
  EXPECT_EQ(h.At(14, 54, 6), "33500 ");
  EXPECT_EQ(h.At(15, 54, 5), "9000 ");
}

// Bea loses her gold and starts again from her experience: 13500 becomes her gold, her experience
// drops to 0, and 13500 lies in the 13001 to 18000 band, so her level is Swordswomen. Her Y turns
// to N, while the date in her record stays.
TEST(CoronationTest, TheOldQueenIsDethronedDemotedAndHerReignClosed) {
  RecordsHarness h;
  h.Put("PLAYERS.DAT",
        PlayerBytes("Bea", "40000", "13500", "Princess", "Y", "01-02-1996") +
            PlayerBytes("Ada", "39000", "9000", "Princess", "N", "03-06-1996"));
  const std::string first_reign = QueenBytes("Cleo", "35000", "8000", "12", "12-01-1995");
  // Her entry holds 39000 and her player record 40000 on purpose: the difference shows whether
  // closing the reign touches the gold in the list.
  h.Put("QUENSLST.DAT", first_reign + QueenBytes("Bea", "39000", "13000", "C", "03-01-1996"));
  // 40001 is one more than the 40000 in Bea's player record. Ada already has record 2, so this
  // time it is overwritten in place and the file does not grow.
  CrownCaller(h, "Ada", 40001, 9300, 2);
  CrownOf(h.game).CrownNewQueen();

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

// The caller wins by a single gold piece with just 100 experience against 25000, so experience
// does not hold the crown back. Bea's 25000 experience becomes her gold and is over 18000, hence
// Monarch.
TEST(CoronationTest, ATieWithTheQueenDoesNotCrownAndAQueenWith25000ExperienceFallsToMonarch) {
  RecordsHarness h;
  h.Put("PLAYERS.DAT", PlayerBytes("Bea", "40000", "25000", "Princess", "Y", "01-02-1996"));
  h.Put("QUENSLST.DAT", QueenBytes("Bea", "40000", "25000", "C", "03-07-1996"));
  CrownCaller(h, "Ada", 40001, 100, 2);
  CrownOf(h.game).CrownNewQueen();
  EXPECT_EQ(RecordAt(h.Get("PLAYERS.DAT"), 65, 1),
            PlayerBytes("Bea", "25000", "0", "Monarch", "N", "01-02-1996"));
  // Crowned and dethroned on the same day: one day of reign.
  EXPECT_EQ(RecordAt(h.Get("QUENSLST.DAT"), 57, 1),
            QueenBytes("Bea", "40000", "25000", "1", "03-07-1996"));
}

// The cases stand in pairs on both sides of each limit, and a limit belongs to the lower band:
// 6000 is still Peasant, 6001 is Squire. The last case shows that the top band has no upper end;
// Sovereign is not reached by demotion.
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

// Every case builds a fresh one-entry list, sets today's date and reads back just the day count.
// The count is a three-character field, padded with blanks on the right and cut when longer, so
// 1000 is stored as "100". The unreadable date gives a negative count of more than 1300 days, of
// which "-13" is left.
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
    // Set by hand because no player record marked Y is on file from which the Queen could be
    // found.
    ReignOf(h.game).queen_exists = true;
    CrownOf(h.game).CloseReign();
    // The days start at offset 44 of an entry, after the name (30), gold (7) and experience (7);
    // the 10-character date follows them and completes the 57 bytes.
    EXPECT_EQ(h.Get("QUENSLST.DAT").substr(44, 3), c.days) << c.crowned_on;
  }
}

// Unlike the unreadable date above, which counts as year 2000, a year of 1200 ends the run with an
// exception. Comparing the whole list afterwards proves that the failure comes before any write.
TEST(CloseReignTest, AnImpossibleCoronationYearStopsTheProgramWithTheListUntouched) {
  RecordsHarness h;
  const std::string list = QueenBytes("Bea", "40000", "100", "C", "03-07-1200");
  h.Put("QUENSLST.DAT", list);
  ReignOf(h.game).queen_exists = true;
  EXPECT_THROW(CrownOf(h.game).CloseReign(), door::RunEnded);
  EXPECT_EQ(h.Get("QUENSLST.DAT"), list);
}

// The open mark is recognised in lower case and with blanks around it: " c " is closed with 2, the
// days from March 5 to March 7. Dora's "c" would match as well, so her unchanged entry shows that
// the search stops at the first hit.
TEST(CloseReignTest, OnlyTheFirstOpenReignIsClosedAndAListWithoutOneIsLeftAlone) {
  RecordsHarness h;
  const std::string closed = QueenBytes("Cleo", "1", "1", "12", "01-01-1990");
  const std::string second_open = QueenBytes("Dora", "3", "3", "c", "03-01-1996");
  h.Put("QUENSLST.DAT", closed + QueenBytes("Bea", "2", "2", " c ", "03-05-1996") + second_open);
  ReignOf(h.game).queen_exists = true;
  CrownOf(h.game).CloseReign();
  const std::string list = h.Get("QUENSLST.DAT");
  EXPECT_EQ(RecordAt(list, 57, 2), QueenBytes("Bea", "2", "2", "2", "03-05-1996"));
  EXPECT_EQ(RecordAt(list, 57, 3), second_open);

  // Now no entry is open, though queen_exists is still true. Neither closing nor updating may fall
  // back on the last entry or append one.
  h.Put("QUENSLST.DAT", closed);
  CrownOf(h.game).CloseReign();
  CrownOf(h.game).UpdateQueenEntry();
  EXPECT_EQ(h.Get("QUENSLST.DAT"), closed);
}

// Both files end up with the same totals, built from the player record: 40000 + 100 = 40100 gold
// and 13500 + 50 = 13550 experience. The entry's older 39000 is replaced, not added to, which
// would have given 39100. The reign stays open.
TEST(SaveQueenRecordTest, AReigningQueenIsCreditedInHerRecordAndHerEntry) {
  RecordsHarness h;
  h.Put("PLAYERS.DAT", PlayerBytes("Ada", "500", "90", "Peasant", "N", "03-01-1996") +
                           PlayerBytes("Bea", "40000", "13500", "Princess", "Y", "01-02-1996"));
  h.Put("QUENSLST.DAT", QueenBytes("Bea", "39000", "13000", "C", "01-01-1996"));
  // This lookup must come before CreditQueen, since it establishes whether there is a Queen to
  // credit. The shares are set after it.
  CrownOf(h.game).FindReigningQueen();
  ReignOf(h.game).queen_gold_share = 100;
  ReignOf(h.game).queen_experience_share = 50;
  CrownOf(h.game).CreditQueen();
  EXPECT_EQ(h.Get("QUENSLST.DAT"), QueenBytes("Bea", "40100", "13550", "C", "01-01-1996"));
  EXPECT_EQ(RecordAt(h.Get("PLAYERS.DAT"), 65, 2),
            PlayerBytes("Bea", "40100", "13550", "Princess", "Y", "01-02-1996"));
}

// The list still has an open "C" entry, but no player record carries Y. The player records decide
// whether a Queen reigns, so the share of 100 goes nowhere and both files keep their bytes.
TEST(SaveQueenRecordTest, WithoutAQueenNothingIsWritten) {
  RecordsHarness h;
  const std::string players = PlayerBytes("Ada", "500", "90", "Peasant", "N", "03-01-1996");
  const std::string list = QueenBytes("Bea", "39000", "13000", "C", "01-01-1996");
  h.Put("PLAYERS.DAT", players);
  h.Put("QUENSLST.DAT", list);
  CrownOf(h.game).FindReigningQueen();
  ReignOf(h.game).queen_gold_share = 100;
  CrownOf(h.game).CreditQueen();
  EXPECT_EQ(h.Get("PLAYERS.DAT"), players);
  EXPECT_EQ(h.Get("QUENSLST.DAT"), list);
}

// The file is 57 + 11 = 68 bytes, which holds one whole entry. The new one must start at offset
// 57, over the 11 stray bytes; appending at the end of the file would shift it and every later
// entry off the 57-byte grid.
TEST(QueensListFileTest, APartialEntryAtTheEndIsNeverReadAndTheNextEntryCoversIt) {
  door::PosixFileSystem files;
  // The list below is read through PosixFileSystem, which cannot see files in memory, so the
  // harness has to put its folder on the disk.
  RecordsHarness h(testing::PlayFiles::kOnDisk);
  const std::string entry = QueenBytes("Bea", "39000", "13000", "12", "01-01-1996");
  h.Put("QUENSLST.DAT", entry + "Half an ent");
  QueensList list(files, h / "QUENSLST.DAT");
  ASSERT_EQ(list.LoadQueensList().size(), 1u);
  DayOf(h.game).player_name = "Ada";
  DayOf(h.game).gold = 33001;
  CrownOf(h.game).AddQueen();
  EXPECT_EQ(h.Get("QUENSLST.DAT"), entry + QueenBytes("Ada", "33001", "0", "C", "03-07-1996"));
}

// A folder under the list's name makes the open fail. The failure must carry the location of the
// add step, so that a report can tell which file operation went wrong.
TEST(QueensListFileTest, AFailureGoesOutWithItsLocation) {
  RecordsHarness h;
  h.MakeFolder("QUENSLST.DAT");  // not a file: cannot be opened
  try {
    CrownOf(h.game).AddQueen();
    FAIL() << "no failure";
  } catch (const door::RuntimeFailure& failure) {
    EXPECT_EQ(failure.Location(), location::kQueensAdd);
  }
}

// A list of n reigns: entry k is "Queen k", crowned on day k of 1990, closed but the last.
std::string ListOf(int n) {
  std::string list;
  for (int k = 1; k <= n; ++k) {
    char date[16];
    // The remainder keeps the day between 1 and 28, valid for any n, and it runs one ahead of k:
    // entry 15 is dated 01-16-1990, entry 28 wraps to 01-01-1990.
    std::snprintf(date, sizeof date, "01-%02d-1990", k % 28 + 1);
    list += QueenBytes("Queen " + std::to_string(k), std::to_string(33000 + k),
                       std::to_string(k), k == n ? "C" : std::to_string(k), date);
  }
  return list;
}

// The screen's rows 8-21 at each prompt of the listing.
struct ListingScreens {
  std::vector<std::vector<std::string>> pages;
  std::vector<std::string> prompts;  // row 23 while waiting
};

// Queues two steps for one prompt: the capture runs while the listing waits, then the key lets it
// go on, so the page is read before it is replaced. The queued step holds references, so both the
// harness and `screens` must outlive the listing.
void CaptureThenType(RecordsHarness& h, ListingScreens& screens, std::string key) {
  h.platform.waiter.WhenWaiting([&h, &screens] {
    std::vector<std::string> rows;
    for (int row = 8; row <= 21; ++row) rows.push_back(h.Row(row));
    screens.pages.push_back(rows);
    screens.prompts.push_back(h.Row(23));
  });
  h.platform.waiter.CallerTypes(std::move(key));
}

// A page has the 14 rows 8 to 21, so 15 entries fill the first page with Queen 15 down to Queen 2
// and leave Queen 1 alone on the second.
TEST(ListQueensTest, FifteenEntriesNewestFirstOnTwoPages) {
  RecordsHarness h;
  h.Put("PLAYERS.DAT", PlayerBytes("Queen 15", "40000", "1", "Princess", "Y", "01-02-1996"));
  h.Put("QUENSLST.DAT", ListOf(15));
  ListingScreens screens;
  CaptureThenType(h, screens, "\r");
  CaptureThenType(h, screens, "\r");
  EXPECT_TRUE(CrownOf(h.game).ListQueens());
  EXPECT_TRUE(h.platform.waiter.ScriptDone());
  ASSERT_EQ(screens.pages.size(), 2u);
  EXPECT_EQ(h.At(3, 31, 9), "Queen 15 ");
  EXPECT_EQ(h.At(7, 5, 4), "Name");
  // Each field at its column, full width; the reign going on shows "C".
  std::string newest(80, ' ');
  // The offsets count from 0 while At counts columns from 1: offset 4 here is column 5 there.
  // Comparing all 80 characters also catches stray text between the fields.
  newest.replace(4, 30, "Queen 15" + std::string(22, ' '));
  newest.replace(35, 10, "01-16-1990");
  newest.replace(48, 3, "C  ");
  newest.replace(58, 7, "33015  ");
  newest.replace(68, 7, "15     ");
  EXPECT_EQ(screens.pages[0][0], newest);
  for (int k = 15; k >= 2; --k) {
    // The three added blanks cut to nine characters give one- and two-digit numbers the same
    // length: "Queen 9  " and "Queen 15 ".
    EXPECT_EQ(screens.pages[0][static_cast<size_t>(15 - k)].substr(4, 9),
              ("Queen " + std::to_string(k) + "   ").substr(0, 9));
  }
  // The exit choice is offered while more pages follow; the last page's prompt, checked below,
  // does not have it.
  EXPECT_NE(screens.prompts[0].find("(E) to Exit"), std::string::npos);
  EXPECT_EQ(screens.pages[1][0].substr(4, 8), "Queen 1 ");
  EXPECT_EQ(screens.pages[1][0].substr(48, 3), "1  ");
  // The 13 rows below Queen 1 must be blank, otherwise entries of the first page would still be
  // showing.
  for (size_t row = 1; row < 14; ++row) EXPECT_EQ(screens.pages[1][row], std::string(80, ' '));
  EXPECT_EQ(screens.prompts[1].find("(E) to Exit"), std::string::npos);
  EXPECT_EQ(door::DoorAccess(h.door).LocalScreen().At(8, 5).attribute, door::PackAttribute(13, 0));
}

// Exactly 14 entries must not lead to an empty second page, so one key ends the listing. The
// second half has 30 entries, three pages' worth, and a lower-case e leaves at the first prompt
// with Queen 30 still on the top row.
TEST(ListQueensTest, FourteenEntriesAreOnePageAndEAtThePromptLeaves) {
  RecordsHarness h;
  h.Put("QUENSLST.DAT", ListOf(14));
  ListingScreens screens;
  CaptureThenType(h, screens, "\r");
  EXPECT_TRUE(CrownOf(h.game).ListQueens());
  ASSERT_EQ(screens.pages.size(), 1u);
  EXPECT_EQ(screens.pages[0][13].substr(4, 8), "Queen 1 ");
  EXPECT_EQ(screens.prompts[0].find("(E) to Exit"), std::string::npos);

  RecordsHarness left;
  left.Put("QUENSLST.DAT", ListOf(30));
  left.platform.waiter.CallerTypes("e");
  EXPECT_TRUE(CrownOf(left.game).ListQueens());  // back to the menu, no further key asked
  EXPECT_TRUE(left.platform.waiter.ScriptDone());
  EXPECT_EQ(left.At(8, 5, 9), "Queen 30 ");
}

// There is no player record for a reigning Queen here, yet the list has an open entry. The box
// goes by the player records and the rows by the list, so the two may disagree.
TEST(ListQueensTest, AfterAResetTheBoxSaysSoAndTheOldReignStillShowsC) {
  RecordsHarness h;
  h.Put("QUENSLST.DAT", QueenBytes("Bea", "40000", "13500", "C", "03-01-1996"));
  h.platform.waiter.CallerTypes("\r");
  EXPECT_TRUE(CrownOf(h.game).ListQueens());
  EXPECT_EQ(h.At(3, 31, 31), "The sysop has reset the scores.");
  EXPECT_EQ(door::DoorAccess(h.door).LocalScreen().At(3, 31).attribute, door::PackAttribute(14, 7));
  EXPECT_EQ(h.At(8, 5, 3), "Bea");
  EXPECT_EQ(h.At(8, 49, 3), "C  ");
}

TEST(ListQueensTest, AnEmptyListTellsTheCallerAndLeavesTheMenuOnTheScreen) {
  RecordsHarness h;
  h.Write(std::string("menu"), 7, 0, 5, 5);
  EXPECT_FALSE(CrownOf(h.game).ListQueens());
  // The message is looked for in what was sent down the line, because by now it has been wiped
  // from the screen: its 59 characters on row 22 are blanks again. The false result goes with the
  // menu being left in place.
  EXPECT_NE(h.platform.line.Sent().find(
                "Nobody has ever been crowned Queen.  Will you be the first?"),
            std::string::npos);
  EXPECT_EQ(h.At(22, 11, 59), std::string(59, ' '));
  EXPECT_EQ(h.At(5, 5, 4), "menu");
  // The test put no list file in the folder, yet one is there after the listing.
  EXPECT_TRUE(h.Has("QUENSLST.DAT"));
}

// No files are set up: the points shown come from the day's state. The key is queued first because
// the notice waits for one before it returns.
TEST(QueenNoticeTest, TheQueenIsToldSheAnswersNoMoreAndShownHerPoints) {
  RecordsHarness h;
  DayOf(h.game).gold = 40100;
  DayOf(h.game).experience = 13550;
  h.platform.waiter.CallerTypes("\r");
  CrownOf(h.game).ShowQueenNotice();
  EXPECT_EQ(h.At(7, 32, 37), "You do not need to answer any more of");
  EXPECT_EQ(h.At(12, 32, 35), "question wrong.  You currently have");
  EXPECT_EQ(h.At(14, 41, 12), "Gold Pieces:");
  EXPECT_EQ(h.At(14, 54, 6), "40100 ");
  EXPECT_EQ(h.At(15, 41, 12), "Experience.:");
  EXPECT_EQ(h.At(15, 54, 6), "13550 ");
  EXPECT_EQ(door::DoorAccess(h.door).LocalScreen().At(14, 41).attribute, door::PackAttribute(4, 7));
  EXPECT_EQ(door::DoorAccess(h.door).LocalScreen().At(14, 54).attribute,
            door::PackAttribute(14, 7));
}

}  // namespace
}  // namespace game
