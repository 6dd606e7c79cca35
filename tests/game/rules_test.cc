// The game's rules over plain values: judging an answer, the pay of a try, the level, the
// crown, the Queen's share and the day's bonus.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/records/player_record.h"
#include "game/rules/rules.h"

namespace game {
namespace {

TEST(AnswerRulesTest, AnAnswerIsJudgedUpperCasedWithBlanksTrimmed) {
  const std::string loki = "Loki" + std::string(54, ' ');  // as the question file holds it
  struct Case {
    std::string_view typed;
    bool right;
  } cases[] = {
      {"Loki", true},     {"  lOKI   ", true}, {"Lok", false},   {"Loki!", false},
      {"Lo ki", false},   {"\tLoki", false},   {"", false},      {"Loki Loki", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AnswerIsRight(c.typed, loki), c.right) << c.typed;
  EXPECT_TRUE(AnswerIsRight("   ", std::string(58, ' ')));  // a blank answer: blanks alone

  struct Quit {
    std::string_view typed;
    bool quits;
  } quits[] = {{"QUIT", true}, {" quit ", true}, {"QuIt", true},
               {"QUIT!", false}, {"QUI T", false}, {"\tQUIT", false}};
  for (const Quit& q : quits) EXPECT_EQ(AnswerIsQuit(q.typed), q.quits) << q.typed;
}

TEST(TryRulesTest, EachMissLowersTheOfferUntilTheTurnsAreUp) {
  struct Case {
    int try_number;
    int next_try;
    bool turns_up;
    std::optional<int> offer_gold, offer_experience;
  } cases[] = {
      {1, 2, false, 750, 200},
      {2, 3, false, 500, 100},
      {3, 1, true, std::nullopt, std::nullopt},  // the next question starts at the first try
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.try_number);
    const Miss miss = AfterMiss(c.try_number);
    EXPECT_EQ(miss.next_try, c.next_try);
    EXPECT_EQ(miss.turns_up, c.turns_up);
    ASSERT_EQ(miss.offer.has_value(), c.offer_gold.has_value());
    if (miss.offer) {
      EXPECT_EQ(miss.offer->gold, *c.offer_gold);
      EXPECT_EQ(miss.offer->experience, *c.offer_experience);
    }
  }
}

TEST(TryRulesTest, ARightAnswerPaysItsTryAndTheTenthRightAnswerTheBonus) {
  struct Case {
    const char* name;
    Points before;
    int try_number, right_today;
    Points after;
    bool all_ten;
  } cases[] = {
      {"first try", {100, 10}, 1, 1, {1100, 310}, false},
      {"second try", {100, 10}, 2, 4, {850, 210}, false},
      {"third try", {100, 10}, 3, 9, {600, 110}, false},
      {"the tenth", {9000, 2700}, 1, 10, {10500, 3100}, true},
      {"the tenth, late", {4250, 850}, 3, 10, {5250, 1050}, true},
      {"held at the field's most", {9'999'500, 9'999'900}, 1, 10, {kMostPoints, kMostPoints}, true},
      // Each addition is held on its own: a record below zero is lifted to 0 by the award
      // before the bonus is added.
      {"below zero", {-2000, -1000}, 1, 10, {500, 100}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RightAnswerPay pay = PayRightAnswer(c.before, c.try_number, c.right_today);
    EXPECT_EQ(pay.points, c.after);
    EXPECT_EQ(pay.all_ten, c.all_ten);
  }
}

TEST(LevelRulesTest, TheGoldMovesTheLevelAsTheFileKeepsIt) {
  struct Case {
    int64_t gold;
    std::string_view held;
    LevelStep step;
    std::string_view level;
  } cases[] = {
      {6000, "Peasant", LevelStep::kStays, "Peasant"},
      {6001, "Peasant", LevelStep::kMovesUp, "Squire"},
      {6001, "  squire  ", LevelStep::kStays, "Squire"},
      // The level read back from its ten characters is the same level.
      {14000, "Swordswome", LevelStep::kStays, "Swordswomen"},
      {14000, "Swordswomen", LevelStep::kStays, "Swordswomen"},
      {13000, "Swordswome", LevelStep::kMovesUp, "Warrior"},
      {33000, "Monarch", LevelStep::kMovesUp, "Sovereign"},
      // A Princess's gold goes to the crown test, whatever she held.
      {33001, "Sovereign", LevelStep::kPrincess, "Princess"},
      {40000, "Princess", LevelStep::kPrincess, "Princess"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gold << " " << c.held);
    const LevelVerdict verdict = LevelAfterAnswer(c.gold, c.held);
    EXPECT_EQ(verdict.step, c.step);
    EXPECT_EQ(verdict.level, c.level);
  }
}

TEST(CrownRulesTest, APrincessMustOutGoldTheQueen) {
  struct Case {
    int64_t gold;
    std::optional<int64_t> queen_gold;
    bool crowned;
  } cases[] = {
      {33001, std::nullopt, true},  // nobody reigns
      {40001, 40000, true},
      {40000, 40000, false},        // a tie is not enough
      {39999, 40000, false},
      {33001, 0, true},             // a Queen whose gold spells no number
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WinsCrown(c.gold, c.queen_gold), c.crowned)
        << c.gold << " against " << c.queen_gold.value_or(-1);
  }
}

TEST(CrownRulesTest, AReignEndedOnItsFirstDayCountsOneDay) {
  struct Case {
    int32_t crowned, today;
    int64_t days;
  } cases[] = {{2450150, 2450150, 1}, {2450150, 2450151, 1}, {2450150, 2450156, 6},
               {2450155, 2450150, -5}};  // the clock set back: kept as it comes
  for (const Case& c : cases) EXPECT_EQ(ReignDays(c.crowned, c.today), c.days) << c.today;
}

TEST(QueenShareRulesTest, TheShareIsAddedToHerRecordHeldAtTheFieldsMost) {
  EXPECT_EQ(kQueenSharePerMiss, (Points{50, 25}));
  EXPECT_EQ(AddPoints(Points{40000, 12000}, Points{100, 50}), (Points{40100, 12050}));
  EXPECT_EQ(AddPoints(Points{9'999'990, 9'999'999}, Points{50, 25}),
            (Points{kMostPoints, kMostPoints}));
  EXPECT_EQ(AddPoints(Points{-500, 0}, Points{50, 25}), (Points{0, 25}));
}

TEST(DayEndRulesTest, MoreThanFiveButNotAllTenEarnTheDaysBonus) {
  struct Case {
    int right_today;
    std::optional<Points> after;
  } cases[] = {
      {0, std::nullopt},
      {5, std::nullopt},
      {6, Points{5250, 1550}},
      {9, Points{5250, 1550}},  // also when the bank ran out before the tenth question
      {10, std::nullopt},       // all ten had their bonus with the tenth answer
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayEndBonus(Points{5000, 1500}, c.right_today), c.after) << c.right_today;
  }
  EXPECT_EQ(DayEndBonus(Points{9'999'900, 10}, 7), (Points{kMostPoints, 60}));
}

}  // namespace
}  // namespace game
