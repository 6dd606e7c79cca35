/*
 * Checks how the caller's minutes are worked out, on a fake clock whose wall time can be set
 * without touching the elapsed time. Minutes used and left follow the elapsed time, the allowance
 * and the sysop's adjustment, while minutes online follow the wall clock and the logon minute.
 * Three tests set these values first and then call UpdateTimeFields to recount; the last leaves
 * the recount to the waiting input.
 */
#include <gtest/gtest.h>

#include "tests/door/door_fixture.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

using TimeTest = DoorFixture;

TEST_F(TimeTest, MinutesUsedCountTheDoorsOwnTimeWhateverTheWallClockDoes) {
  DoorAccess(door).Call().MinutesAllowed = 60;
  DoorAccess(door).Call().TimeAdjust = 5;
  fake.clock.Advance(minutes(10) + seconds(59));
  DoorAccess(door).Time().UpdateTimeFields();
  EXPECT_EQ(DoorAccess(door).Call().MinutesUsed, 10);
  // 60 allowed - 5 adjusted - 10 used = 45: a positive TimeAdjust takes time away, and the 59
  // seconds of the eleventh minute do not count yet.
  EXPECT_EQ(DoorAccess(door).Call().MinutesLeft, 45);

  // Set back an hour, then across midnight: only the elapsed minutes count.
  fake.clock.SetWallTime(WallTime{2026, 12, 23, 13, 41, 0});
  fake.clock.Advance(minutes(1));
  DoorAccess(door).Time().UpdateTimeFields();
  EXPECT_EQ(DoorAccess(door).Call().MinutesUsed, 11);
  fake.clock.SetWallTime(WallTime{2026, 12, 23, 23, 59, 0});
  fake.clock.Advance(minutes(2));
  DoorAccess(door).Time().UpdateTimeFields();
  EXPECT_EQ(DoorAccess(door).Call().MinutesUsed, 13);
}

TEST_F(TimeTest, MinutesLeftNeverGoBelowZeroAndTheSysopCanGiveTime) {
  DoorAccess(door).Call().MinutesAllowed = 10;
  fake.clock.Advance(minutes(12));
  DoorAccess(door).Time().UpdateTimeFields();
  EXPECT_EQ(DoorAccess(door).Call().MinutesLeft, 0);
  DoorAccess(door).Call().TimeAdjust = -30;
  DoorAccess(door).Time().UpdateTimeFields();
  // 10 + 30 - 12 = 28: the two minutes of overrun still count, so the zero above only limits the
  // result and forgets nothing.
  EXPECT_EQ(DoorAccess(door).Call().MinutesLeft, 28);
  DoorAccess(door).Call().TimeAdjust = 0;
  DoorAccess(door).Call().MinutesAllowed = 13;
  DoorAccess(door).Time().UpdateTimeFields();
  EXPECT_EQ(DoorAccess(door).Call().MinutesLeft, 1);
}

TEST_F(TimeTest, MinutesOnlineCountFromTheLogonTimeAcrossMidnight) {
  fake.clock.SetWallTime(WallTime{2026, 12, 23, 0, 10, 0});
  DoorAccess(door).Call().LogonMinute = 23 * 60 + 50;
  DoorAccess(door).Time().UpdateTimeFields();
  // 00:10 is minute 10 and 23:50 is minute 1430. The difference is -1420, and a day's 1440 minutes
  // added to it give 20.
  EXPECT_EQ(DoorAccess(door).Call().MinutesOnline, 20);
  DoorAccess(door).Call().LogonMinute = 5;
  DoorAccess(door).Time().UpdateTimeFields();
  EXPECT_EQ(DoorAccess(door).Call().MinutesOnline, 5);
}

TEST_F(TimeTest, TheInputRecountsAtEachThirtySecondMark) {
  fake.clock.SetWallTime(WallTime{2026, 12, 23, 14, 30, 10});
  DoorAccess(door).Call().MinutesAllowed = 60;
  // Idle for 100 seconds of typing-free waiting: marks at :30, :00, :30 of the wall clock.
  fake.line.ReceiveAt(fake.clock.Monotonic() + seconds(100), "\r");
  const int waits_before = fake.waiter.WaitCount();
  door.Input({.style = {.foreground = 7}, .prompt_style = {.foreground = 7}});
  // The marks come 20, 50 and 80 seconds into the wait, so the third is the first to find a whole
  // minute used.
  EXPECT_EQ(DoorAccess(door).Call().MinutesUsed, 1);
  EXPECT_EQ(DoorAccess(door).Call().MinutesLeft, 59);
  // One wait per mark, one to the refresh window, the refresh's pauses and the key: no polling.
  EXPECT_LE(fake.waiter.WaitCount() - waits_before, 12);
}

}  // namespace
}  // namespace door
