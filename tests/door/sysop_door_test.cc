// The door's side of the sysop: paging, a chat the door starts, the door's own sysop keys
// and its activity log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/door/door_fixture.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using std::chrono::seconds;

// Each test scripts what the sysop and the caller do through fake.waiter, then makes one blocking
// door call that consumes the script in order.
class SysopDoorTest : public DoorFixture {
 protected:
  SysopDoorTest() {
    fake.console.SetAttached(true);
    fake.waiter.typing_time = std::chrono::milliseconds(20);
  }
};

TEST_F(SysopDoorTest, APageIsAnsweredByTheSysopsKeyOrRunsOutOrTheCallerGivesUp) {
  // Two empty waits go by first, so the sysop's key arrives while the page is already running.
  fake.waiter.WhenWaiting([] {});
  fake.waiter.WhenWaiting([] {});
  fake.waiter.SysopPresses("c");
  EXPECT_TRUE(door.PageSysop("wants to chat", seconds(10)));
  EXPECT_NE(Sent().find("Paging the sysop"), std::string::npos);

  // Nothing is scripted for this page, so it runs its full three seconds on the fake clock, which
  // makes the exact comparison possible.
  const TimePoint start = fake.clock.Monotonic();
  EXPECT_FALSE(door.PageSysop("again", seconds(3)));
  EXPECT_DOUBLE_EQ(SecondsSince(start), 3.0);
  const std::string dots = Sent();
  EXPECT_EQ(std::count(dots.begin(), dots.end(), '.'), 3);  // one dot a second

  // Giving up returns false just as running out of time does, so the result alone doesn't tell a
  // caller which happened.
  fake.waiter.CallerTypes("\x1b");
  EXPECT_FALSE(door.PageSysop("given up", seconds(10)));
}

TEST_F(SysopDoorTest, TheDoorsOwnSysopKeyComesBeforeTheKitsAndCanBeGivenBack) {
  int pressed = 0;
  // The key code holds the scan code in its high byte: 0x4800 is the pair 0, 0x48, typed below as
  // "\0H". The explicit length 2 keeps the leading zero from ending the string.
  door.SetSysopKey(0x4800, [&] { ++pressed; });  // Up: the kit's "five minutes more"
  const int32_t adjust = DoorAccess(door).Call().TimeAdjust;
  fake.waiter.SysopPresses(std::string("\0H", 2));
  fake.waiter.CallerTypes("k");
  door.ReadKey();
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(DoorAccess(door).Call().TimeAdjust, adjust);
  // An empty function removes the door's handler, so the same key reaches the kit again. Five
  // minutes more lowers TimeAdjust by 5.
  door.SetSysopKey(0x4800, {});
  fake.waiter.SysopPresses(std::string("\0H", 2));
  fake.waiter.CallerTypes("k");
  door.ReadKey();
  EXPECT_EQ(DoorAccess(door).Call().TimeAdjust, adjust - 5);
}

TEST_F(SysopDoorTest, AChatTheDoorStartsEndsWithTheSysopsEsc) {
  fake.waiter.CallerTypes("hi sysop\r");
  fake.waiter.SysopPresses("\x1b");
  fake.waiter.CallerTypes("\r");  // the pause after the chat
  door.Chat();
  const std::string sent = Sent();
  EXPECT_NE(sent.find("Sysop CHAT active at "), std::string::npos);
  EXPECT_NE(sent.find("Sysop CHAT ended at "), std::string::npos);
  EXPECT_FALSE(DoorAccess(door).Console().ChatActive());
}

TEST_F(SysopDoorTest, TheActivityLogHasTheTimeTheNodeAndTheCaller) {
  const std::filesystem::path log = "/bbs/doors/ROOM.LOG";
  fake.memory_files.AddFolder(log.parent_path());
  // This call must not count as a failure, since the total at the end is exactly 1.
  door.LogActivity("nothing: no log named yet");
  DoorAccess(door).Call().NodeNumber = 3;
  DoorAccess(door).Call().UserName = "Ada Lovelace";
  door.SetActivityLog(log.string());
  door.LogActivity("read bulletin 2");
  door.LogActivity("left");
  const std::string text = fake.memory_files.Bytes(log);
  // Reading the clock after logging still gives the logged stamp, because the fake clock hasn't
  // moved in between.
  const WallTime now = fake.clock.Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month,
                now.day, now.hour, now.minute, now.second);
  EXPECT_EQ(text, std::string(stamp) + " node 3 Ada Lovelace: read bulletin 2\n" + stamp +
                            " node 3 Ada Lovelace: left\n");
  // A log that can't be opened is counted, and the door carries on.
  door.SetActivityLog((log.parent_path() / "no-such-folder" / "x.log").string());
  door.LogActivity("lost");
  EXPECT_EQ(DoorAccess(door).ActivityLogFailures(), 1);
}

}  // namespace
}  // namespace door
