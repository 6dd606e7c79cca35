// The crown test after a right answer: who is crowned, when, and what the day does then.
#include "tests/game/play_fixture.h"
#include "tests/support/game_access.h"

namespace game {
namespace {

using testing::PlayTest;

class CrownTest : public PlayTest {};

TEST_F(CrownTest, WithNoQueenTheFirstPrincessIsCrownedAtOnce) {
  WritePlayers({MakePlayerRecord("Ada Lovelace", 32500, 5000, "Sovereign", "N", "03-06-1996")});
  StartAtMenu();
  Menu('P');
  PlayQuestion(0);  // 33500: a Princess, and nobody reigns
  PressEnter();     // the coronation
  Menu('P');        // back at the menu at once; the day's play is over for this run
  Quit();
  Run();
  EXPECT_EQ(DayOf(game).queen_flag, "Y");
  EXPECT_EQ(DrawOf(game).question_count, 1);
  // The crowned caller keeps the level she held before the answer.
  EXPECT_EQ(PlayersBytes(), Bytes(MakePlayerRecord("Ada Lovelace", 33500, 5300, "Sovereign",
                                                   "Y", "03-07-1996")));
}

TEST_F(CrownTest, APrincessMustOutGoldTheQueenAndATieIsNotEnough) {
  WritePlayers({MakePlayerRecord("Queen Bee", 40000, 12000, "Princess", "Y", "01-01-1996"),
                MakePlayerRecord("Ada Lovelace", 32500, 5000, "Sovereign", "N", "03-06-1996")});
  StartAtMenu();
  Menu('P');
  PlayQuestion(0);  // 33500: Princess, no message, the Level field unchanged
  Inspect([this] {
    EXPECT_EQ(TrimBlanks(DayOf(game).level), "Princess");
    EXPECT_EQ(Cells(4, 17, 10), "Sovereign ");
    EXPECT_EQ(DayOf(game).queen_flag, "N");
  });
  for (int q = 0; q < 4; ++q) PlayQuestion(0);  // 37500
  PlayQuestion(1);                              // 38250
  PlayQuestion(1);                              // 39000
  PlayQuestion(0);                              // 40000: a tie
  Inspect([this] {
    EXPECT_EQ(DayOf(game).gold, 40000);
    EXPECT_EQ(DayOf(game).queen_flag, "N");
  });
  PlayQuestion(2);  // 40500 on the ninth question: crowned, the tenth is never asked
  PressEnter();     // the coronation
  Quit();
  Run();
  EXPECT_EQ(DayOf(game).queen_flag, "Y");
  EXPECT_EQ(DrawOf(game).question_count, 9);
  const std::string players = PlayersBytes();
  EXPECT_EQ(players.substr(65), Bytes(MakePlayerRecord("Ada Lovelace", 40500, 7300, "Princess",
                                                       "Y", "03-07-1996")));
  EXPECT_FALSE(Sent("You have correctly answered more than 5 questions."));
}

// A Queen crowned on another node after this play began: the answer that out-golds the Queen
// this play knows of is weighed again under the lock, and the caller plays on with the next
// question as a Princess.
TEST_F(CrownTest, ACaughtUpCrownTestLetsThePrincessPlayOn) {
  WritePlayers({MakePlayerRecord("Ada Lovelace", 32500, 5000, "Sovereign", "N", "03-06-1996")});
  StartAtMenu();
  Menu('P');
  Inspect([this] {
    const PlayerRecord queen =
        MakePlayerRecord("Queen Bee", 50000, 9000, "Princess", "Y", "03-07-1996");
    folder.Put("PLAYERS.DAT", PlayersBytes() + Bytes(queen));
  });
  PlayQuestion(0);  // 33500: more than nobody, less than Queen Bee
  Inspect([this] {
    EXPECT_EQ(DrawOf(game).question_count, 2);
    EXPECT_EQ(DayOf(game).try_number, 1);
    EXPECT_EQ(TrimBlanks(DayOf(game).level), "Princess");
    EXPECT_EQ(DayOf(game).queen_flag, "N");
  });
  Type("QUIT");
  PressEnter();
  Run();
  EXPECT_FALSE(Sent("Congratulations!  You are now the"));
  EXPECT_EQ(PlayersBytes().substr(0, 65), Bytes(MakePlayerRecord("Ada Lovelace", 33500, 5300,
                                                                 "Princess", "N", "03-07-1996")));
}

TEST_F(CrownTest, QuitCreditsTheQueensSharesOnlyWhenAQueenReigns) {
  WritePlayers({MakePlayerRecord("Queen Bee", 40000, 12000, "Princess", "Y", "01-01-1996")});
  StartAtMenu();
  Menu('P');
  PlayQuestion(3);
  PlayQuestion(3);
  Type("QUIT");
  PressEnter();
  Run();
  // Two failed questions: 2 x 50 gold and 2 x 25 experience, written to her record.
  EXPECT_EQ(PlayersBytes(), Bytes(MakePlayerRecord("Queen Bee", 40100, 12050, "Princess", "Y",
                                                   "01-01-1996")));
}

TEST_F(CrownTest, TheFirstOfTwoQueensReigns) {
  WritePlayers({MakePlayerRecord("Nobody", 10, 10, "Peasant", "N", "01-01-1996"),
                MakePlayerRecord("Queen Bee", 40000, 12000, "Princess", "y", "01-01-1996"),
                MakePlayerRecord("Queen Two", 50000, 12000, "Princess", "Y", "01-01-1996")});
  StartAtMenu();
  Menu('P');
  Type("QUIT");
  PressEnter();
  Run();
  EXPECT_TRUE(ReignOf(game).queen_exists);
  EXPECT_EQ(TrimBlanks(ReignOf(game).reigning_queen.name), "Queen Bee");
  EXPECT_EQ(ReignOf(game).reigning_queen.record_number, 2);
}

}  // namespace
}  // namespace game
