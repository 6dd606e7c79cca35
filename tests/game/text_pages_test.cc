// The instructions and the story: each page written over the last leaves nothing of it, the
// rows and colours of the headings and the level table, and "E" leaving at either prompt.
#include <gtest/gtest.h>

#include "game/screens/text_pages.h"
#include "tests/game/play_fixture.h"
#include "tests/game/records_harness.h"
#include "tests/support/door_access.h"

namespace game {
namespace {

using testing::RecordsHarness;

// What a page puts on a screen row: its text from its column, blank elsewhere.
std::string ExpectedRow(std::span<const PageRow> page, int row) {
  std::string text(80, ' ');
  for (const PageRow& line : page) {
    if (line.row != row) continue;
    text.replace(static_cast<size_t>(line.column - 1), line.text.size(), line.text);
  }
  return text;
}

struct Screens {
  std::vector<std::vector<std::string>> pages;  // rows 1-23 at each prompt
};

// Captures the screen each time the instructions wait for a key, then presses it.
void PressAtEachPrompt(RecordsHarness& h, Screens& screens, std::vector<std::string> keys) {
  for (std::string& key : keys) {
    h.platform.waiter.WhenWaiting([&h, &screens] {
      std::vector<std::string> rows;
      for (int row = 1; row <= 23; ++row) rows.push_back(h.Row(row));
      screens.pages.push_back(rows);
    });
    h.platform.waiter.CallerTypes(key);
  }
}

TEST(InstructionsTest, EachPageCoversThePreviousOneEntirely) {
  RecordsHarness h;
  Screens screens;
  PressAtEachPrompt(h, screens, {"x", "\r", "\r"});
  TextPages(h.door).ShowInstructions();
  EXPECT_TRUE(h.platform.waiter.ScriptDone());
  ASSERT_EQ(screens.pages.size(), 3u);
  // Row 1 keeps the title through every page; rows 3-21 (3-22 on the last) are the page's own.
  for (int page = 1; page <= 3; ++page) {
    const std::vector<std::string>& rows = screens.pages[static_cast<size_t>(page - 1)];
    EXPECT_EQ(rows[0], ExpectedRow(InstructionsPage(1), 1));
    for (int row = 3; row <= (page == 3 ? 22 : 21); ++row) {
      EXPECT_EQ(rows[static_cast<size_t>(row - 1)], ExpectedRow(InstructionsPage(page), row))
          << "page " << page << " row " << row;
    }
  }
  EXPECT_EQ(screens.pages[0][2].substr(0, 12), "How to play:");
  EXPECT_EQ(screens.pages[1][12].substr(25, 30), "LEVEL       GOLD PIECES NEEDED");
  EXPECT_EQ(screens.pages[1][19].substr(25, 26), "Princess      33001 and up");
  EXPECT_EQ(screens.pages[2][17].substr(0, 5), "Tips:");
}

TEST(InstructionsTest, HeadingsTableAndBodyHaveTheirColours) {
  RecordsHarness h;
  h.platform.waiter.WhenWaiting([&h] {
    const door::ScreenGrid& screen = door::DoorAccess(h.door).LocalScreen();
    EXPECT_EQ(screen.At(1, 27).attribute, door::PackAttribute(13, 0));
    EXPECT_EQ(screen.At(3, 1).attribute, door::PackAttribute(14, 0));
    EXPECT_EQ(screen.At(4, 5).attribute, door::PackAttribute(7, 0));
    EXPECT_EQ(screen.At(20, 1).attribute, door::PackAttribute(14, 0));
  });
  h.platform.waiter.CallerTypes("\r");
  h.platform.waiter.WhenWaiting([&h] {
    const door::ScreenGrid& screen = door::DoorAccess(h.door).LocalScreen();
    EXPECT_EQ(screen.At(13, 26).attribute, door::PackAttribute(11, 0));
    EXPECT_EQ(screen.At(14, 26).attribute, door::PackAttribute(7, 0));
    EXPECT_EQ(screen.At(9, 1).attribute, door::PackAttribute(14, 0));
  });
  h.platform.waiter.CallerTypes("E");
  TextPages(h.door).ShowInstructions();
  EXPECT_TRUE(h.platform.waiter.ScriptDone());
}

TEST(InstructionsTest, EAtEitherPromptLeavesAtOnce) {
  for (int prompt = 1; prompt <= 2; ++prompt) {
    for (std::string exit_key : {"e", "E"}) {
      RecordsHarness h;
      if (prompt == 2) h.platform.waiter.CallerTypes("n");
      h.platform.waiter.CallerTypes(exit_key);
      TextPages(h.door).ShowInstructions();  // no further key is asked for: it returns
      EXPECT_TRUE(h.platform.waiter.ScriptDone());
      EXPECT_EQ(h.At(3, 1, 12), prompt == 1 ? "How to play:" : "List Queens:");
    }
  }
}

// The table of levels on the scoring page is written from the rules' bands: the same gold
// as LevelForGold, in the caller's columns.
TEST(TextPagesTest, TheLevelsTableShowsTheGoldEachLevelNeeds) {
  const std::string_view expected[] = {
      "Peasant           0 to  6000", "Squire         6001 to 10000",
      "Warrior       10001 to 13000", "Swordswomen   13001 to 18000",
      "Monarch       18001 to 23000", "Sovereign     23001 to 33000",
      "Princess      33001 and up"};
  std::vector<std::string_view> shown;
  for (const PageRow& line : InstructionsPage(2)) {
    if (line.row >= 14 && line.row <= 20) {
      EXPECT_EQ(line.column, 26) << line.text;
      shown.push_back(line.text);
    }
  }
  EXPECT_EQ(shown, std::vector<std::string_view>(std::begin(expected), std::end(expected)));
}

TEST(TextPagesTest, EveryRowFitsTheSeventyNineColumns) {
  for (auto page : {InstructionsPage(1), InstructionsPage(2), InstructionsPage(3), StoryPage()}) {
    for (const PageRow& line : page) {
      EXPECT_LE(line.column - 1 + static_cast<int>(line.text.size()), kPageWidth) << line.text;
    }
  }
}

TEST(StoryTest, SixParagraphsInYellowAtTheirRows) {
  RecordsHarness h;
  h.platform.waiter.CallerTypes("\r");
  TextPages(h.door).ShowStory();
  EXPECT_EQ(h.At(1, 18, 51), "T h e   S t o r y   o f   V i r e l a n t h o r n e");
  EXPECT_EQ(door::DoorAccess(h.door).LocalScreen().At(1, 18).attribute, door::PackAttribute(13, 0));
  for (int row = 2; row <= 21; ++row) {
    const std::string text = h.Row(row);
    const bool starts = row == 3 || row == 6 || row == 9 || row == 13 || row == 16 || row == 20;
    if (row == 2 || row == 19 || row == 21) {
      EXPECT_EQ(text, std::string(80, ' ')) << row;
    } else if (starts) {
      EXPECT_EQ(text.substr(0, 5).find_first_not_of(' '), 4u) << row;
    } else {
      EXPECT_NE(text[0], ' ') << row;
    }
    for (int column = 1; column <= 79; ++column) {
      if (text[static_cast<size_t>(column - 1)] == ' ') continue;
      EXPECT_EQ(door::DoorAccess(h.door).LocalScreen().At(row, column).attribute,
                door::PackAttribute(14, 0));
    }
  }
}

}  // namespace
}  // namespace game

// The records' menu items in whole calls: I, S, H and L from the menu and back to it.
namespace game {
namespace {

using testing::ReadFile;
using testing::WriteFile;

class RecordsMenuTest : public testing::PlayTest {
 protected:
  void PageKey(std::string key) {
    Step(Prompt::kPressEnter, [key] { return key; });
  }
};

TEST_F(RecordsMenuTest, BeforeAnyScoreHAndLTellTheCallerAndTheMenuAsksAgain) {
  StartAtMenu();
  Menu('H');  // the notice, and the menu waits again in its brackets
  Menu('L');
  Menu('I');
  PageKey("x");
  PageKey("x");
  PressEnter();
  Menu('S');
  PressEnter();
  Quit();
  Run();
  EXPECT_TRUE(fake.waiter.ScriptDone());
  EXPECT_TRUE(Sent("No player scores have been recorded."));
  EXPECT_TRUE(Sent("Nobody has ever been crowned Queen.  Will you be the first?"));
  EXPECT_TRUE(Sent("I n s t r u c t i o n s"));
  EXPECT_TRUE(Sent("T h e   S t o r y   o f   V i r e l a n t h o r n e"));
  // Nobody has a score: no bulletin is written at the quit.
  EXPECT_FALSE(folder.Has("HIGH15.ANS"));
}

TEST_F(RecordsMenuTest, WithScoresAndAListHAndLShowTheirListingsAndQuitWritesTheBulletins) {
  WritePlayers({MakePlayerRecord("Queen Bee", 40000, 12000, "Princess", "Y", "01-01-1996"),
                MakePlayerRecord("Ada Lovelace", 500, 100, "Peasant", "N", "03-06-1996")});
  QueenRecord reign;
  reign.Name.Set("Queen Bee");
  reign.Gold.Set("40000");
  reign.Experience.Set("12000");
  reign.Days.Set("C");
  reign.CrownedOn.Set("01-01-1996");
  folder.Put("QUENSLST.DAT", QueenRecordBytes(reign));
  StartAtMenu();
  Menu('H');
  Inspect([this] { EXPECT_EQ(Cells(4, 3, 12), "Ada Lovelace"); });
  PressEnter();
  Menu('L');
  Inspect([this] {
    EXPECT_EQ(Cells(3, 31, 10), "Queen Bee ");
    EXPECT_EQ(Cells(8, 5, 9), "Queen Bee");
  });
  PressEnter();
  Menu('I');
  PageKey("E");
  Quit();
  Run();
  EXPECT_TRUE(fake.waiter.ScriptDone());
  EXPECT_NE(folder.Get("HIGH15.ASC").find(" 1. Queen Bee"), std::string::npos);
  EXPECT_NE(folder.Get("HIGH15.ANS").find("2. Ada Lovelace"), std::string::npos);
}

}  // namespace
}  // namespace game
