// Day numbers of date texts and today's date text.
#include <gtest/gtest.h>

#include "game/rules/dates.h"

namespace game {
namespace {

TEST(DayNumberTest, GregorianDatesAndTheirDifferences) {
  EXPECT_EQ(DayNumberOf("01-01-2000"), 2451545);
  EXPECT_EQ(DayNumberOf("12-31-1999"), 2451544);
  EXPECT_EQ(*DayNumberOf("03-01-2000") - *DayNumberOf("02-28-2000"), 2);  // a leap year
  EXPECT_EQ(*DayNumberOf("03-01-2100") - *DayNumberOf("02-28-2100"), 1);  // not one
  EXPECT_EQ(*DayNumberOf("03-08-1996") - *DayNumberOf("03-07-1996"), 1);
}

TEST(DayNumberTest, TwoDigitYearsAreWidened) {
  EXPECT_EQ(DayNumberOf("01-01-95"), DayNumberOf("01-01-1995"));
  EXPECT_EQ(DayNumberOf("01-01-91"), DayNumberOf("01-01-1991"));
  EXPECT_EQ(DayNumberOf("01-01-00"), DayNumberOf("01-01-2000"));
  EXPECT_EQ(DayNumberOf("01-01-90"), DayNumberOf("01-01-2090"));
}

TEST(DayNumberTest, AnImpossibleYearHasNoDayNumber) {
  EXPECT_FALSE(DayNumberOf("01-01-1582").has_value());
  EXPECT_FALSE(DayNumberOf("01-01-0100").has_value());  // 100 and more are used unchanged
  EXPECT_TRUE(DayNumberOf("01-01-1583").has_value());
  // Garbage that spells no year reads as 0, which is widened to 2000.
  EXPECT_EQ(DayNumberOf("xx-xx-xxxx"), DayNumberOf("00-00-2000"));
  EXPECT_TRUE(DayNumberOf("").has_value());
}

TEST(DateTextTest, IsMonthDayYearWithLeadingZeros) {
  EXPECT_EQ(DateText(door::WallTime{1996, 3, 7, 23, 59, 59}), "03-07-1996");
  EXPECT_EQ(DateText(door::WallTime{2026, 12, 23, 0, 0, 0}), "12-23-2026");
}

}  // namespace
}  // namespace game
