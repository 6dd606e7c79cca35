// The league in the game: the menu's T only with a league file, the league standings paged
// as the high scores are, and LEAGUE.ANS and LEAGUE.ASC written and copied at quit.
#include <gtest/gtest.h>

#include <string>

#include "game/league/league_state.h"
#include "tests/game/play_fixture.h"
#include "tests/game/stored_records.h"

namespace game {
namespace {

using league::FtnAddress;
using league::ParseFtnAddress;

// Plays a member board, 21:1/100, whose one player has 5000 gold. OtherBoard adds the hub's
// players through LEAGUE.DAT, as if a packet had brought them, and must come before the game
// starts. The bulletins are written at quit, so the tests read them after Run.
class LeagueGame : public testing::PlayTest {
 protected:
  LeagueGame() {
    folder.Put("LEAGUE.CFG", "league SUNRISE\naddress 21:1/100\nhub 21:1/1 " +
                                                  std::string(64, 'a') +
                                                  "\noutbound out\ninbound in\nkey league.key\n");
    folder.Put("PLAYERS.DAT", testing::PlayerBytes("Ada Lovelace", "5000", "300",
                                                                    "Squire", "N", "03-06-1996"));
  }

  // The hub's board with `count` players, 100 gold apart from 100 up.
  void OtherBoard(int count) {
    league::LeagueState state;
    state.league = "SUNRISE";
    state.address = *ParseFtnAddress("21:1/100");
    league::BoardSection section{*ParseFtnAddress("21:1/1"), 1, 1, {}};
    // Player n has 100 * n gold, so with 18 players the richest has 1800, still below the caller's
    // 5000. The caller is first, and hub player n takes rank 20 - n.
    for (int n = 1; n <= count; ++n) {
      section.players.push_back(
          {1, 100 * n, n, "Peasant", "03-05-1996", "Hub player " + std::to_string(n)});
    }
    // Merging and StateBytes give the file the form the league's own runs write, so the tests need
    // not spell it out.
    league::MergeSection(state, section, 0);
    folder.Put("LEAGUE.DAT", league::StateBytes(state));
  }
};

TEST_F(LeagueGame, TheMenuOffersTheStandingsWhichPageWithEachPlayersBoard) {
  OtherBoard(18);
  StartAtMenu();
  Inspect([&] { EXPECT_EQ(Cells(14, 29, 22), "[T]he League standings"); });
  Menu('T');
  Inspect([&] {
    EXPECT_EQ(Cells(1, 25, 31), "L e a g u e   S t a n d i n g s");
    EXPECT_EQ(Cells(2, 37, 7), "SUNRISE");
    EXPECT_EQ(Cells(3, 2, 79),
              "    Name                  Board        Level      Gold     Exp.     Last Played");
    // The caller's own board ranks among the others, by gold, each line after its rank.
    EXPECT_EQ(Cells(4, 2, 78),
              " 1. Ada Lovelace          21:1/100     Squire     5000     300      03-06-1996");
    EXPECT_EQ(Cells(5, 2, 78),
              " 2. Hub player 18         21:1/1       Peasant    1800     18       03-05-1996");
    // Rows 4 to 21 hold 18 lines, and the last is rank 18: 20 - 18 is hub player 2, with 200 gold.
    EXPECT_EQ(Cells(21, 2, 24), "18. Hub player 2        ");
  });
  PressEnter();  // 19 lines: the second page has one
  Inspect([&] {
    EXPECT_EQ(Cells(4, 2, 24), "19. Hub player 1        ");
    // The row below the last line must be blank, or the first page's rank 2 would show through.
    EXPECT_EQ(Cells(5, 2, 78), std::string(78, ' '));
  });
  PressEnter();
  Quit();
  Run();

  const std::string ascii = folder.Get("LEAGUE.ASC");
  const std::string ansi = folder.Get("LEAGUE.ANS");
  EXPECT_EQ(ascii.substr(0, ascii.find(" 2. ")),
            std::string(21, ' ') + "V i r e l a n t h o r n e   L e a g u e\r\n" +
                std::string(30, ' ') + "( SUNRISE: Top 15 )\r\n\r\n" +
                "    Name                  Board        Level      Gold     Exp.     Last Played"
                "\r\n 1. Ada Lovelace          21:1/100     Squire     5000     300      "
                "03-06-1996\r\n");
  // Rank 15 is hub player 5, as 20 - 15 = 5; hub player 4 would be the sixteenth and is left out.
  EXPECT_NE(ascii.find("\r\n15. Hub player 5 "), std::string::npos) << ascii;
  EXPECT_EQ(ascii.find("Hub player 4 "), std::string::npos);
  // In the ANSI bulletin a colour code stands right before the first rank's digit, while the two
  // digits of rank 10 directly follow the line break.
  EXPECT_NE(ansi.find("\x1b[37m1. Ada Lovelace "), std::string::npos) << ansi;
  EXPECT_NE(ansi.find("\r\n10. Hub player 10 "), std::string::npos) << ansi;
}

TEST_F(LeagueGame, LeagueBulletinsAreCopiedBesideTheScoreBulletinsCopies) {
  folder.MakeFolder("text");
  // One copy line names a file and the other a folder: beside text/high15.ans the copy is
  // league.ans, while in text/ it keeps the name LEAGUE.ASC.
  folder.Put("SETUP.DAT", "\ncopy\ntext/high15.ans\ntext/\n\n");
  OtherBoard(2);
  StartAtMenu();
  Quit();
  Run();
  EXPECT_EQ(folder.Get("text/league.ans"),
            folder.Get("LEAGUE.ANS"));
  EXPECT_EQ(folder.Get("text/LEAGUE.ASC"),
            folder.Get("LEAGUE.ASC"));
  // Two empty texts would also compare equal, so the bulletin must hold something.
  EXPECT_FALSE(folder.Get("LEAGUE.ASC").empty());
}

TEST_F(LeagueGame, ABrokenLeagueFileLeavesTheSingleBoardGameAndIsLogged) {
  // The address has no node after its net, so the file cannot be read as a league's. The state put
  // in next is sound, which leaves the league file as the reason the menu has no T.
  folder.Put("LEAGUE.CFG", "league SUNRISE\naddress 21:1\n");
  OtherBoard(2);
  StartAtMenu();
  Inspect([&] { EXPECT_EQ(Cells(14, 29, 22), std::string(22, ' ')); });
  Menu('T');  // not on the menu: ignored
  Quit();
  Run();
  EXPECT_FALSE(folder.Has("LEAGUE.ASC"));
  EXPECT_NE(folder.Get("GATWRT.ERR").find("280"), std::string::npos);
}

}  // namespace
}  // namespace game
