// Awards, bonuses and levels over whole days, checked on the board and in PLAYERS.DAT.
#include "tests/game/play_fixture.h"

#include "game/rules/rules.h"
#include "tests/support/game_access.h"
#include "tests/support/door_access.h"

namespace game {
namespace {

using testing::PlayTest;

TEST(LevelTableTest, GoldBuysTheLevel) {
  struct Case {
    int64_t gold;
    const char* level;
  } cases[] = {{0, "Peasant"},       {6000, "Peasant"},       {6001, "Squire"},
               {10000, "Squire"},    {10001, "Warrior"},      {13000, "Warrior"},
               {13001, "Swordswomen"}, {18000, "Swordswomen"}, {18001, "Monarch"},
               {23000, "Monarch"},   {23001, "Sovereign"},    {33000, "Sovereign"},
               {33001, "Princess"},  {9'999'999, "Princess"}};
  for (const Case& c : cases) EXPECT_EQ(LevelForGold(c.gold), c.level) << c.gold;
}

TEST(AddPointsTest, StopsAtTheMostAFieldHolds) {
  EXPECT_EQ(AddPoints(9'999'500, 1000), 9'999'999);
  EXPECT_EQ(AddPoints(100, 250), 350);
}

class ScoringTest : public PlayTest {};

TEST_F(ScoringTest, ADaysPayFollowsTheTriesAndTheBonuses) {
  struct Case {
    const char* name;
    std::vector<int> wrong_tries;  // per question; 3 = the turns run out
    int64_t gold, experience;
    const char* level;
  } cases[] = {
      // The all-ten bonus comes with the tenth answer, before its level update.
      {"ten right", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 10500, 3100, "Warrior"},
      // The more-than-five bonus comes after the day's last level update: 6250 is a Squire's
      // gold, but the level shows it only on a later day.
      {"six right, then the bonus", {3, 3, 3, 3, 0, 0, 0, 0, 0, 0}, 6250, 1850, "Peasant"},
      {"six right", {0, 0, 0, 0, 0, 0, 3, 3, 3, 3}, 6250, 1850, "Peasant"},
      {"exactly five", {3, 0, 3, 0, 3, 0, 3, 0, 3, 0}, 5000, 1500, "Peasant"},
      {"second and third try", {1, 2, 3, 3, 3, 3, 3, 3, 3, 3}, 1250, 300, "Peasant"},
      {"nine right, late", {2, 2, 2, 2, 2, 2, 2, 2, 2, 3}, 4750, 950, "Peasant"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.Remove("PLAYERS.DAT");
    testing::AnotherCall call(door.Call(), folder, 99);
    call.platform.clock.SetWallTime(door::WallTime{1996, 3, 7, 10, 0, 0});
    Game& day = call.game;
    auto step = [&call](int row, std::function<std::string()> bytes) {
      testing::ScriptStep(call.platform, call.kit, row, std::move(bytes));
    };
    step(23, [] { return std::string("\r"); });
    step(17, [] { return std::string("P"); });
    for (int wrong : c.wrong_tries) {
      for (int i = 0; i < wrong; ++i) step(12, [] { return std::string("?\r"); });
      if (wrong < 3) {
        step(12, [&day] { return std::string(TrimBlanks(DrawOf(day).answer_text)) + "\r"; });
      }
    }
    step(17, [] { return std::string("Q"); });
    step(23, [] { return std::string("\r"); });
    call.Run();
    EXPECT_EQ(DayOf(day).gold, c.gold);
    EXPECT_EQ(DayOf(day).experience, c.experience);
    EXPECT_EQ(TrimBlanks(DayOf(day).level), c.level);
    EXPECT_EQ(PlayersBytes(), Bytes(MakePlayerRecord("Ada Lovelace", c.gold, c.experience,
                                                     c.level, "N", "03-07-1996")));
    // The board's last gold and experience are the saved ones.
    EXPECT_TRUE(call.Sent(" " + std::to_string(c.gold)));
  }
}

// "Swordswomen" is stored in the level's ten characters: read back, she is still at her level.
TEST_F(ScoringTest, ALevelCutToItsFieldIsNoMoveUp) {
  WritePlayers({MakePlayerRecord("ada lovelace", 14000, 900, "Swordswomen", "N", "03-06-1996")});
  StartAtMenu();
  Menu('P');
  PlayQuestion(0);
  for (int q = 0; q < 9; ++q) PlayQuestion(3);
  Quit();
  Run();
  EXPECT_FALSE(Sent("Congratulations!  You moved up in level."));
}

// What the caller sees at the day's end is on file when it reaches her line: a door killed in
// the pause after it (the files as they are at that send) keeps the bonus the board shows.
TEST_F(ScoringTest, TheDaysBonusIsOnFileBeforeTheBoardShowsIt) {
  WritePlayers({MakePlayerRecord("ada lovelace", 3500, 900, "Peasant", "N", "03-06-1996")});
  std::string on_file_when_shown;
  fake.line.on_write = [&](std::string_view written) {
    if (written.find("We can continue your journey tomorrow.") != std::string_view::npos) {
      on_file_when_shown = PlayersBytes();
    }
  };
  StartAtMenu();
  Menu('P');
  for (int q = 0; q < 6; ++q) PlayQuestion(0);
  for (int q = 0; q < 4; ++q) PlayQuestion(3);
  Quit();
  Run();
  EXPECT_EQ(on_file_when_shown,
            Bytes(MakePlayerRecord("ada lovelace", 9750, 2750, "Squire", "N", "03-07-1996")));
}

TEST_F(ScoringTest, TheDaysEndSavesOverTheCallersOwnRecordAndReportsTheBonus) {
  WritePlayers({MakePlayerRecord("Grace Hopper", 100, 10, "Peasant", "N", "01-01-1996"),
                MakePlayerRecord("ada lovelace", 3500, 900, "Peasant", "N", "03-06-1996"),
                MakePlayerRecord("Hedy Lamarr", 200, 20, "Peasant", "N", "01-01-1996")});
  const std::string before = PlayersBytes();
  StartAtMenu();
  Menu('P');
  for (int q = 0; q < 6; ++q) PlayQuestion(0);
  Inspect([this] {
    // 3500 + 6 x 1000: the level moved up at the first answer past 6000.
    EXPECT_EQ(Cells(4, 17, 10), "Squire    ");
  });
  for (int q = 0; q < 4; ++q) PlayQuestion(3);
  Quit();
  Run();
  EXPECT_TRUE(Sent("Congratulations!  You moved up in level."));
  EXPECT_TRUE(Sent("You have correctly answered more than 5 questions."));
  const std::string after = PlayersBytes();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, 65), before.substr(0, 65));
  EXPECT_EQ(after.substr(65, 65), Bytes(MakePlayerRecord("ada lovelace", 9750, 2750, "Squire",
                                                         "N", "03-07-1996")));
  EXPECT_EQ(after.substr(130), before.substr(130));
}

TEST_F(ScoringTest, GoldStopsAtTheMostTheRecordHolds) {
  WritePlayers({MakePlayerRecord("Ada Lovelace", 9'999'000, 9'999'900, "Princess", "N",
                                 "03-06-1996"),
                MakePlayerRecord("Queen Bee", 9'999'999, 0, "Princess", "Y", "01-01-1996")});
  StartAtMenu();
  Menu('P');
  PlayQuestion(0);
  Type("QUIT");
  PressEnter();
  Run();
  EXPECT_EQ(PlayersBytes().substr(0, 65),
            Bytes(MakePlayerRecord("Ada Lovelace", 9'999'999, 9'999'999, "Princess", "N",
                                   "03-07-1996")));
}

// A player on file is saved whatever her gold: with none (a dethroned Queen may have none) her
// record still takes the day she played, so her one play a day holds.
TEST_F(ScoringTest, APlayerOnFileWithNoGoldIsSavedWithTheDayShePlayed) {
  WritePlayers({MakePlayerRecord("Ada Lovelace", 0, 40, "Peasant", "N", "03-06-1996")});
  StartAtMenu();
  Menu('P');
  Type("QUIT");
  PressEnter();
  Run();
  EXPECT_EQ(PlayersBytes(),
            Bytes(MakePlayerRecord("Ada Lovelace", 0, 40, "Peasant", "N", "03-07-1996")));
}

}  // namespace
}  // namespace game
