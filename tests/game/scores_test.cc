// The high-score ranking: its lines, who is ranked, and the order the game's sort gives,
// players of equal gold included.
#include <gtest/gtest.h>

#include <random>

#include "game/scores/score_table.h"
#include "game/text.h"
#include "tests/game/records_harness.h"
#include "tests/support/door_access.h"

namespace game {
namespace {

using testing::PlayerBytes;
using testing::RecordsHarness;

// A line for the sort alone: a name and its gold.
struct ScoreLine {
  std::string text;
  int64_t gold = 0;
};
using Lines = std::vector<ScoreLine>;

// The names of the table's lines, in order.
std::string NamesOf(const Lines& table) {
  std::string names;
  for (const ScoreLine& line : table) names += std::string(TrimBlanks(line.text.substr(0, 30)));
  return names;
}

// The names of a game's ranking, place by place.
std::string NamesOf(Game& game) {
  std::string names;
  for (size_t place = 0; place < ScoresOf(game).Table().size(); ++place) {
    names += std::string(TrimBlanks(ScoresOf(game).LineAt(place).substr(0, 30)));
  }
  return names;
}

Lines TableOf(std::initializer_list<std::pair<const char*, int64_t>> lines) {
  Lines table;
  for (const auto& [name, gold] : lines) table.push_back(ScoreLine{name, gold});
  return table;
}

TEST(ScoreTableTest, RanksEveryPlayerButTheQueenByGoldFromFullWidthLines) {
  RecordsHarness h;
  h.Put("PLAYERS.DAT", PlayerBytes("A", "500", "1", "Peasant", "N", "03-01-1996") +
                           PlayerBytes("Q", "9999999", "1", "Princess", "y", "03-01-1996") +
                           PlayerBytes("B", "20000", "2", "Monarch", "N", "03-02-1996") +
                           PlayerBytes("C", "7000", "3", "Squire", "N", "03-03-1996") +
                           PlayerBytes("D", "999999", "4", "Princess", "N", "03-04-1996") +
                           PlayerBytes("E", "1000000", "5", "Princess", "N", "03-05-1996") +
                           PlayerBytes("F", "12ab", "5", "Peasant", "N", "garbage") +
                           PlayerBytes("G", "ab", "5", "Peasant", "N", "") +
                           "a partial record");
  EXPECT_TRUE(ScoresOf(h.game).Build());
  // A seven-digit gold sorts above every six-digit one; the Queen is never ranked; a gold
  // field that is not a number counts by the digits it starts with.
  EXPECT_EQ(NamesOf(h.game), "EDBCAFG");
  EXPECT_EQ(ScoresOf(h.game).LineAt(0), std::string("E") + std::string(29, ' ') + "  " +
                                         "Princess  " + "  " + "1000000" + "   " + "5      " +
                                         "   " + "03-05-1996");
  EXPECT_EQ(ScoresOf(h.game).LineAt(0).size(), 74u);
}

// The ranking is kept only while the players file is the same: a save in between (the same
// size, within the same second) is ranked afresh, and so is a file emptied by the sysop.
TEST(ScoreTableTest, AChangedPlayersFileIsRankedAfresh) {
  RecordsHarness h;
  const std::string a = PlayerBytes("A", "500", "1", "Peasant", "N", "03-01-1996");
  const std::string b = PlayerBytes("B", "700", "1", "Peasant", "N", "03-01-1996");
  h.Put("PLAYERS.DAT", a + b);
  ScoresOf(h.game).Build(HighScores::EmptyRanking::kSilent);
  EXPECT_EQ(NamesOf(h.game), "BA");
  h.Put("PLAYERS.DAT", PlayerBytes("A", "900", "1", "Peasant", "N", "03-01-1996") + b);
  ScoresOf(h.game).Build(HighScores::EmptyRanking::kSilent);
  EXPECT_EQ(NamesOf(h.game), "AB");
  EXPECT_EQ(ScoresOf(h.game).LineAt(0).substr(44, 7), "900    ");
  h.Put("PLAYERS.DAT", "");
  EXPECT_FALSE(ScoresOf(h.game).Build(HighScores::EmptyRanking::kSilent));
}

// In bulletin mode an empty ranking says nothing to the caller.
TEST(ScoreTableTest, NothingIsFoundInAnEmptyFileOrOneWithOnlyTheQueen) {
  for (std::string_view players :
       {std::string_view(), std::string_view("short")}) {
    RecordsHarness h;
    h.Put("PLAYERS.DAT", players);
    EXPECT_FALSE(ScoresOf(h.game).Build(HighScores::EmptyRanking::kSilent));
    EXPECT_TRUE(ScoresOf(h.game).Table().empty());
    EXPECT_TRUE(h.platform.line.Sent().empty());
  }
  RecordsHarness h;
  h.Put("PLAYERS.DAT", PlayerBytes("Q", "100", "1", "Princess", "Y", "03-01-1996"));
  EXPECT_FALSE(ScoresOf(h.game).Build(HighScores::EmptyRanking::kSilent));
}

// Equal gold: the passes with gaps 3 and 1 carry lines past one another, so the result is
// not the stored order. Traced by hand through the passes.
TEST(SortScoreTableTest, EqualGoldEndsInTheOrderThePassesGive) {
  struct Case {
    Lines table;
    std::string order;
  } cases[] = {
      {TableOf({{"A", 100}, {"B", 100}, {"C", 100}, {"D", 200}}), "DBCA"},
      {TableOf({{"A", 5}, {"B", 1}, {"C", 5}, {"D", 9}, {"E", 1}}), "DCABE"},
      {TableOf({{"A", 100}, {"B", 100}, {"C", 200}}), "CAB"},
      {TableOf({{"A", 7}}), "A"},
      {TableOf({}), ""},
  };
  for (Case& c : cases) {
    SortScoreTable(c.table);
    EXPECT_EQ(NamesOf(c.table), c.order);
  }
}

TEST(SortScoreTableTest, AnyTableEndsHighestGoldFirstWithEveryLineKept) {
  std::mt19937 random(7);
  for (int size : {2, 3, 17, 18, 19, 500, 501, 2000}) {
    Lines table;
    for (int i = 0; i < size; ++i) {
      const int64_t gold = std::uniform_int_distribution<int64_t>(0, 50)(random);
      table.push_back(ScoreLine{std::to_string(i), gold});
    }
    Lines sorted = table;
    SortScoreTable(sorted);
    auto richer = [](const ScoreLine& a, const ScoreLine& b) { return a.gold > b.gold; };
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), richer))
        << size;
    auto by_text = [](const ScoreLine& a, const ScoreLine& b) { return a.text < b.text; };
    std::sort(table.begin(), table.end(), by_text);
    std::sort(sorted.begin(), sorted.end(), by_text);
    EXPECT_EQ(NamesOf(sorted), NamesOf(table)) << size;
  }
}

// The passes exactly as the game defines them, one exchange at a time.
void SortByThePasses(Lines& table) {
  const size_t n = table.size();
  size_t gap = 1;
  while (n >= gap) gap *= 2;
  while (gap > 1) {
    gap = (gap - 1) / 2;
    if (gap == 0) break;
    for (bool exchanged = true; exchanged;) {
      exchanged = false;
      for (size_t i = 1; i + gap <= n; ++i) {
        if (table[i + gap - 1].gold > table[i - 1].gold) {
          std::swap(table[i - 1], table[i + gap - 1]);
          exchanged = true;
        }
      }
    }
  }
}

// Many equal amounts, as on a board: the sort leaves them exactly where the passes do.
TEST(SortScoreTableTest, EndsInTheOrderOfThePassesThemselves) {
  std::mt19937 random(11);
  for (int size : {2, 5, 16, 17, 100, 1000, 4099}) {
    for (int spread : {2, 10, 1000}) {
      Lines table;
      for (int i = 0; i < size; ++i) {
        table.push_back(
            ScoreLine{std::to_string(i), std::uniform_int_distribution<int64_t>(0, spread)(random)});
      }
      Lines expected = table;
      SortByThePasses(expected);
      SortScoreTable(table);
      for (size_t place = 0; place < table.size(); ++place) {
        ASSERT_EQ(table[place].text, expected[place].text) << size << " " << spread << " " << place;
      }
    }
  }
}

// n players, player k with gold 1000 + k (so the richest, n, heads the listing).
std::string PlayersOf(int n) {
  std::string players;
  for (int k = 1; k <= n; ++k) {
    players += PlayerBytes("Player " + std::to_string(k), std::to_string(1000 + k), "1",
                           "Peasant", "N", "03-01-1996");
  }
  return players;
}

// Rows 4-21 and the prompt row at each wait of the listing, then the key.
void CaptureThenType(RecordsHarness& h, std::vector<std::vector<std::string>>& pages,
                     std::vector<std::string>& prompts, std::string key) {
  h.platform.waiter.WhenWaiting([&] {
    std::vector<std::string> rows;
    for (int row = 4; row <= 21; ++row) rows.push_back(h.Row(row));
    pages.push_back(rows);
    prompts.push_back(h.Row(23));
  });
  h.platform.waiter.CallerTypes(std::move(key));
}

TEST(HighScoresTest, NineteenPlayersFillAPageAndOneLineOfTheNext) {
  RecordsHarness h;
  h.Put("PLAYERS.DAT", PlayersOf(19));
  std::vector<std::vector<std::string>> pages;
  std::vector<std::string> prompts;
  CaptureThenType(h, pages, prompts, "\r");
  CaptureThenType(h, pages, prompts, "\r");
  ScoresOf(h.game).Build();
  ScoresOf(h.game).Show();
  EXPECT_TRUE(h.platform.waiter.ScriptDone());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(h.At(1, 29, 21), "H i g h   S c o r e s");
  const std::string heading = h.Row(3);
  EXPECT_EQ(heading.substr(2, 4), "Name");
  EXPECT_EQ(heading.substr(34, 5), "Level");
  EXPECT_EQ(heading.substr(46, 4), "Gold");
  EXPECT_EQ(heading.substr(56, 4), "Exp.");
  EXPECT_EQ(heading.substr(66, 11), "Last Played");
  // Each line whole from column 3, its fields under the headings.
  EXPECT_EQ(pages[0][0], "  " + ScoresOf(h.game).LineAt(0) + "    ");
  EXPECT_EQ(pages[0][0].substr(34, 7), "Peasant");
  EXPECT_EQ(pages[0][0].substr(46, 4), "1019");
  EXPECT_EQ(pages[0][17].substr(2, 9), "Player 2 ");
  EXPECT_NE(prompts[0].find("(E) to Exit"), std::string::npos);
  EXPECT_EQ(pages[1][0].substr(2, 9), "Player 1 ");
  for (size_t row = 1; row < 18; ++row) EXPECT_EQ(pages[1][row], std::string(80, ' ')) << row;
  EXPECT_EQ(door::DoorAccess(h.door).LocalScreen().At(4, 3).attribute, door::PackAttribute(13, 0));
  EXPECT_EQ(door::DoorAccess(h.door).LocalScreen().At(3, 3).attribute, door::PackAttribute(14, 0));
}

TEST(HighScoresTest, EighteenPlayersAreOnePageAndEAtThePromptLeaves) {
  RecordsHarness h;
  h.Put("PLAYERS.DAT", PlayersOf(18));
  std::vector<std::vector<std::string>> pages;
  std::vector<std::string> prompts;
  CaptureThenType(h, pages, prompts, "\r");
  ScoresOf(h.game).Build();
  ScoresOf(h.game).Show();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0][17].substr(2, 9), "Player 1 ");
  EXPECT_EQ(prompts[0].find("(E) to Exit"), std::string::npos);

  RecordsHarness left;
  left.Put("PLAYERS.DAT", PlayersOf(40));
  left.platform.waiter.CallerTypes("e");
  ScoresOf(left.game).Build();
  ScoresOf(left.game).Show();  // back to the menu, no further key asked
  EXPECT_TRUE(left.platform.waiter.ScriptDone());
  EXPECT_EQ(left.At(4, 3, 10), "Player 40 ");
}

TEST(HighScoresTest, WithNoScoresTheCallerIsToldAndTheMenuStays) {
  RecordsHarness h;
  h.Write("menu", 7, 0, 5, 5);
  EXPECT_FALSE(ScoresOf(h.game).Build());
  EXPECT_NE(h.platform.line.Sent().find("No player scores have been recorded."),
            std::string::npos);
  EXPECT_EQ(h.At(22, 23, 36), std::string(36, ' '));
  EXPECT_EQ(h.At(5, 5, 4), "menu");
  EXPECT_TRUE(h.Has("PLAYERS.DAT"));
}

}  // namespace
}  // namespace game
