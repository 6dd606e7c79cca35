// The caller's time where DOOR.SYS gives the seconds left: counted from them, and written
// back with them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/door.h"
#include "door/dropfiles/door_sys.h"
#include "door/platform/fake_platform.h"
#include "tests/door/dropfiles/drop_file_test_support.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using testing::Lines;

using std::chrono::seconds;

// A node whose DOOR.SYS says lines 18 and 19 as given, and a door started on it.
struct SecondsCall {
  // Takes the fixture's DOOR.SYS, swaps in the two given lines and puts the file in memory beside
  // a config whose first line is its path. The tests call this inside door_.Run and look at the
  // written file only after Run has returned.
  void Start(const std::string& seconds_line, const std::string& minutes_line) {
    std::vector<std::string> lines = Lines(testing::Bytes(testing::Fixture("door52.sys")));
    // The drop file's lines count from 1 and the vector from 0, hence the - 1. The fixture must
    // have at least 19 lines for these two to exist.
    lines[18 - 1] = seconds_line;
    lines[19 - 1] = minutes_line;
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    door_sys_ = node_ / "DOOR.SYS";
    fake_.memory_files.AddFolder(node_);
    fake_.memory_files.PutFile(door_sys_, bytes);
    fake_.memory_files.PutFile(node_ / "vr.cfg",
                               door_sys_.string() + "\r\nSynchronet\r\nJane\r\nSysop\r\n");
    DoorAccess(door_).End().SetLogDirectory(node_);
    door_.Start({(node_ / "vr.cfg").string(), "/FD"}, {});
    // Taken after the start, so that Elapsed leaves out whatever fake time the start itself took.
    start_ = fake_.clock.Monotonic();
  }
  double Elapsed() {
    return std::chrono::duration<double>(fake_.clock.Monotonic() - start_).count();
  }
  std::string WrittenLine(int number) {
    const std::vector<std::string> lines = Lines(fake_.memory_files.Bytes(door_sys_));
    // A number past the end gives a text that no test expects, so a file cut short fails the
    // comparison instead of reading outside the vector.
    return number <= static_cast<int>(lines.size()) ? lines[number - 1] : "(none)";
  }
  // The caller presses a key every ten seconds, so that only the time left can end the call.
  void KeepsTyping() {
    // Sixty keys at ten seconds each make 600 seconds, well over the 288 of the test, so the keys
    // cannot run out before the time does.
    for (int n = 0; n < 60; ++n) {
      fake_.waiter.WhenWaiting([&] { fake_.clock.Advance(seconds(10)); });
      fake_.waiter.CallerTypes("a");
    }
  }

  const std::filesystem::path node_ = "/bbs/node1";  // in memory
  std::filesystem::path door_sys_;
  FakePlatform fake_;
  // Built from fake_, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  Door door_{fake_.Get()};
  TimePoint start_{};
};

TEST(SecondsCall, EndsWhenTheBbssSecondsAreGoneAndNotBefore) {
  for (const std::string minutes : {"4", "5"}) {  // a BBS rounds down or up
    SCOPED_TRACE(minutes);
    SecondsCall call;
    call.door_.Run([&] {
      call.Start("288", minutes);
      EXPECT_EQ(DoorAccess(call.door_).Call().SecondsAllowed, 288);
      call.KeepsTyping();
      call.door_.Input({.style = {.foreground = 7}, .prompt_style = {.foreground = 7}});
    });
    // Counting from the minutes would end the call after 240 or 300 seconds. Both lie outside the
    // span these two checks allow, from 288 to just under 298.
    EXPECT_GE(call.Elapsed(), 288.0);
    EXPECT_LT(call.Elapsed(), 289.0 + 4 + 5);  // the farewell's pause, the notice's
    EXPECT_NE(call.fake_.line.Sent().find("Sorry, but your time has expired!"), std::string::npos);
    EXPECT_EQ(call.WrittenLine(18), " 0");
    EXPECT_EQ(call.WrittenLine(19), " 0");
  }
}

TEST(SecondsCall, WritesTheSecondsLeftBackBesideTheMinutes) {
  SecondsCall call;
  call.door_.Run([&] {
    call.Start("288", "4");
    call.fake_.clock.Advance(seconds(100));
    DoorAccess(call.door_).Call().TimeAdjust = -5;  // the sysop gave five minutes
    call.door_.Exit(Ending::kQuiet);
  });
  // 288 - 100 used + 300 given = 488 seconds, which is 8 whole minutes; the 8 seconds over are
  // dropped from the minutes line.
  EXPECT_EQ(call.WrittenLine(18), " 488");
  EXPECT_EQ(call.WrittenLine(19), " 8");
  EXPECT_EQ(DoorAccess(call.door_).Call().MinutesLeft, 8);
}

TEST(SecondsCall, TheSysopTakingMoreThanIsLeftEndsTheCallAtOnce) {
  SecondsCall call;
  call.door_.Run([&] {
    call.Start("288", "4");
    DoorAccess(call.door_).Call().TimeAdjust = 10;  // Down arrow twice: ten minutes less
    // Ten minutes are 600 seconds against the 288 left. No key is scripted, so the input has to
    // end through the time and not through an answer.
    call.door_.Input({.style = {.foreground = 7}, .prompt_style = {.foreground = 7}});
  });
  EXPECT_LT(call.Elapsed(), 4.0 + 5);  // the farewell's pause, the notice's
  EXPECT_NE(call.fake_.line.Sent().find("Sorry, but your time has expired!"), std::string::npos);
  EXPECT_EQ(call.WrittenLine(18), " 0");
}

TEST(SecondsCall, WithoutSecondsThatAgreeTheMinutesRuleAndLine18IsKept) {
  struct Case {
    std::string seconds_line, minutes_line;
    // What SecondsAllowed must hold, 0 where the seconds are not taken. Beside 60 minutes, 3541
    // and 3659 are taken and 3660 is not: the seconds must lie less than a minute from minutes *
    // 60. 5999940 gives 0 although it is exactly 99999 * 60.
    int32_t seconds_allowed;
  } cases[] = {
      {"3600", "60", 3600}, {"3659", "60", 3659}, {"3541", "60", 3541}, {"30", "0", 30},
      {"12345", "60", 0},   {"3660", "60", 0},    {"", "60", 0},        {"x", "60", 0},
      {"0", "0", 0},        {"-30", "0", 0},      {"5999940", "99999", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds_line + " / " + c.minutes_line);
    SecondsCall call;
    call.door_.Run([&] {
      call.Start(c.seconds_line, c.minutes_line);
      EXPECT_EQ(DoorAccess(call.door_).Call().SecondsAllowed, c.seconds_allowed);
      call.fake_.clock.Advance(seconds(30));
      call.door_.Exit(Ending::kQuiet);
    });
    if (c.seconds_allowed == 0) {
      // Compared without a leading blank: the line comes back just as it was given, even when it
      // is empty or no number.
      EXPECT_EQ(call.WrittenLine(18), c.seconds_line);
    } else {
      // A count the door writes itself starts with a blank. 3541 becomes 3511 after the 30
      // seconds, and 3511 / 60 gives 58 minutes; 30 becomes 0 on both lines.
      EXPECT_EQ(call.WrittenLine(18), " " + std::to_string(c.seconds_allowed - 30));
      EXPECT_EQ(call.WrittenLine(19), " " + std::to_string((c.seconds_allowed - 30) / 60));
    }
  }
}

}  // namespace
}  // namespace door
