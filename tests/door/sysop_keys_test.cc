// The sysop's keys, pressed on the fake local console while the game waits for input.
#include <chrono>
#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/door/sysop_fixture.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;

// Checks that keys pressed at the local console act while an input is pending, and that the same
// codes arriving from the caller do not. A test queues keys in the fake waiter, and the pending
// Input takes them one by one until the caller's Enter ends it; the test then reads the call
// record, the screen grid and what the sysop's terminal shows. Keys have to be queued before Input
// starts, because Input returns only when the caller answers or the run ends. The fixture fails a
// test that leaves queued steps unused, unless it calls LeavesScriptUnused first.
const std::string kUp = Extended(0x48), kDown = Extended(0x50), kLeft = Extended(0x4B),
                  kRight = Extended(0x4D), kHome = Extended(0x47), kF3 = Extended(0x3D),
                  kF4 = Extended(0x3E), kF5 = Extended(0x3F), kF7 = Extended(0x41),
                  kF8 = Extended(0x42), kF9 = Extended(0x43), kF10 = Extended(0x44),
                  kAltX = Extended(0x2D), kAltN = Extended(0x31);

using SysopKeysTest = SysopFixture;

TEST_F(SysopKeysTest, ThreeUpArrowsShowFifteenMoreMinutesAtOnce) {
  DoorAccess(door_).Console().DrawStatusLine();
  ASSERT_EQ(Text(25, 71, 3), " 60");
  SysopPressesDuringInput({kUp, kUp, kUp});
  EXPECT_EQ(DoorAccess(door_).Call().TimeAdjust, -15);
  EXPECT_EQ(Text(25, 71, 3), " 75");
  EXPECT_EQ(Shown(25).substr(70, 3), " 75");
}

TEST_F(SysopKeysTest, DownBelowTheTimeLeftEndsTheCall) {
  LeavesScriptUnused();  // the call ends before the caller's Enter
  DoorAccess(door_).Call().MinutesAllowed = 8;
  EXPECT_TRUE(EndsTheRun([&] { SysopPressesDuringInput({kDown, kDown}); }));
  EXPECT_EQ(DoorAccess(door_).Call().TimeAdjust, 10);
  EXPECT_EQ(DoorAccess(door_).Call().MinutesLeft, 0);
  EXPECT_EQ(Text(25, 71, 3), "  0");
  EXPECT_THAT(fake_.line.Sent(), HasSubstr("Sorry, but your time has expired!"));
}

TEST_F(SysopKeysTest, ArrowsLeftAndRightChangeTheLevel) {
  SysopPressesDuringInput({kLeft});
  EXPECT_EQ(DoorAccess(door_).Call().SecurityLevel, 109);
  EXPECT_EQ(Text(25, 15, 10), "Sec(0)=109");
  SysopPressesDuringInput({kRight, kRight});
  EXPECT_EQ(DoorAccess(door_).Call().SecurityLevel, 111);
  EXPECT_EQ(Text(25, 15, 10), "Sec(0)=111");
  // A level a drop file gave at the field's limit stays there instead of wrapping.
  DoorAccess(door_).Call().SecurityLevel = INT32_MAX;
  SysopPressesDuringInput({kRight});
  EXPECT_EQ(DoorAccess(door_).Call().SecurityLevel, INT32_MAX);
  DoorAccess(door_).Call().SecurityLevel = INT32_MIN;
  SysopPressesDuringInput({kLeft});
  EXPECT_EQ(DoorAccess(door_).Call().SecurityLevel, INT32_MIN);
}

TEST_F(SysopKeysTest, SwitchKeysToggleAndShowTheHelpWithTheNewMark) {
  struct Case {
    std::string key;
    bool CallInfo::*flag;
    int mark_column;
  };
  for (const Case& c : {Case{kF3, &CallInfo::PrinterOn, 12}, Case{kF4, &CallInfo::PageBell, 24},
                        Case{kF7, &CallInfo::CallerAlarm, 47}}) {
    SysopPressesDuringInput({c.key});
    EXPECT_TRUE(DoorAccess(door_).Call().*c.flag);
    EXPECT_TRUE(DoorAccess(door_).Console().HelpShown());
    EXPECT_EQ(Text(25, c.mark_column, 1), "Y");
    SysopPressesDuringInput({c.key});  // the help stays up, the mark goes back
    EXPECT_FALSE(DoorAccess(door_).Call().*c.flag);
    EXPECT_TRUE(DoorAccess(door_).Console().HelpShown());
    EXPECT_EQ(Text(25, c.mark_column, 1), "N");
  }
}

TEST_F(SysopKeysTest, AltXAndAltNMarkTheNextCallOnlyForPcboardFiles) {
  SysopPressesDuringInput({kAltX});
  EXPECT_EQ(DoorAccess(door_).Call().SysopNextFlag, " ");  // DOOR.SYS: nothing
  EXPECT_EQ(Text(24, 74, 1), " ");

  for (BbsKindCode kind : {kBbsPcboardSys, kBbsUsersSys}) {
    DoorAccess(door_).Call().BbsKind = kind;
    SysopPressesDuringInput({kAltX});
    EXPECT_EQ(DoorAccess(door_).Call().SysopNextFlag, "X");
    EXPECT_EQ(Text(24, 74, 1), "X");
    EXPECT_EQ(AttributeAt(24, 74), 0xF0);  // blinking black on grey
    SysopPressesDuringInput({kAltX});
    EXPECT_EQ(DoorAccess(door_).Call().SysopNextFlag, " ");
    EXPECT_EQ(Text(24, 74, 1), " ");
    SysopPressesDuringInput({kAltN, kAltX});  // X takes N's place
    EXPECT_EQ(DoorAccess(door_).Call().SysopNextFlag, "X");
    SysopPressesDuringInput({kAltX});
  }
}

TEST_F(SysopKeysTest, HomeShowsTheHelpUntilTheNextThirtySecondMark) {
  DoorAccess(door_).Console().DrawStatusLine();
  std::string row_while_help;
  fake_.waiter.SysopPresses(kHome);
  fake_.waiter.WhenWaiting([&] { row_while_help = Row(25); });
  // No key for 31 seconds: the caller's Enter comes after the 14:30:30 mark.
  fake_.line.ReceiveAt(fake_.clock.Monotonic() + 31s, "\r");
  door_.Input({.max_length = 1,
               .style = {.foreground = 7},
               .auto_enter = true,
               .prompt_style = {.foreground = 13}});
  EXPECT_THAT(row_while_help, HasSubstr("F10=Chat"));
  EXPECT_FALSE(DoorAccess(door_).Console().HelpShown());
  EXPECT_EQ(Text(25, 60, 9), "HOME=Help");
  EXPECT_EQ(Shown(25), Row(25));
}

TEST_F(SysopKeysTest, F9TwiceStopsAndRestartsTheDrawingButTheGridKeepsTheCall) {
  door_.Print("BEFORE", {.foreground = 14}, {.row = 5, .column = 1});
  SysopPressesDuringInput({kF9});
  EXPECT_FALSE(DoorAccess(door_).Call().LocalDisplay);
  for (int row : {5, 24, 25}) EXPECT_EQ(Shown(row), std::string(80, ' ')) << row;
  const int presented = fake_.console.PresentCount();
  door_.Print("WHILE OFF", {.foreground = 14}, {.row = 6, .column = 1});
  EXPECT_EQ(fake_.console.PresentCount(), presented);  // nothing drawn
  EXPECT_EQ(Text(6, 1, 9), "WHILE OFF");                // but the grid has it

  SysopPressesDuringInput({kF9});
  EXPECT_TRUE(DoorAccess(door_).Call().LocalDisplay);
  EXPECT_EQ(Text(25, 60, 9), "HOME=Help");
  for (int row : {5, 6, 24, 25}) EXPECT_EQ(Shown(row), Row(row)) << row;
  EXPECT_EQ(Shown(5).substr(0, 6), "BEFORE");
}

TEST_F(SysopKeysTest, F8DropsTheCaller) {
  LeavesScriptUnused();  // the call ends before the caller's Enter
  EXPECT_TRUE(EndsTheRun([&] { SysopPressesDuringInput({kF8}); }));
}

TEST_F(SysopKeysTest, F5RunsTheShellAndTheTimeInItCounts) {
  door_.Print("THE GAME BOARD", {.foreground = 14, .background = 1}, {.row = 5, .column = 10});
  DoorAccess(door_).Terminal().cursor_row = 7;
  DoorAccess(door_).Terminal().cursor_column = 3;
  fake_.shell.while_running = [&] {
    fake_.clock.Advance(10min);  // longer than the inactivity limit
    EXPECT_THAT(fake_.line.Sent(), HasSubstr("Sysop has exited to the shell ..."));
  };
  fake_.waiter.SysopPresses(kF5);
  fake_.waiter.CallerTypes("\r");  // PressEnter after the shell
  WaitForKey("K");
  EXPECT_EQ(fake_.shell.run_count, 1);
  EXPECT_EQ(typed_.text, "K");
  EXPECT_THAT(fake_.line.Sent(), HasSubstr("I'm back. Thanks for waiting!"));
  EXPECT_EQ(Text(5, 10, 14), "THE GAME BOARD");
  EXPECT_EQ(AttributeAt(5, 10), 0x1E);
  EXPECT_GE(fake_.console.InvalidateCount(), 1);
  DoorAccess(door_).Console().DrawStatusLine();
  EXPECT_EQ(DoorAccess(door_).Call().MinutesLeft, 50);
}

// A chat or a shell that interrupts the caller's line leaves it as far as she had typed it:
// the chat's own lines are not taken for it, and her next keys go on from where she was.
TEST_F(SysopKeysTest, TheLineBeingTypedGoesOnAfterAChatOrAShell) {
  const struct {
    const char* name;
    std::function<void(FakePlatform&)> interlude;  // its keys, to the pause's Enter after it
  } cases[] = {
      {"chat",
       [](FakePlatform& fake) {
         fake.waiter.SysopPresses(kF10);
         fake.waiter.CallerTypes("hi sysop\r");
         fake.waiter.SysopPresses("\x1b");
         fake.waiter.CallerTypes("\r");
       }},
      {"shell",
       [](FakePlatform& fake) {
         fake.waiter.SysopPresses(kF5);
         fake.waiter.CallerTypes("\r");
       }},
  };
  fake_.console.SetAttached(true);
  for (const auto& c : cases) {
    fake_.waiter.CallerTypes("ab");
    c.interlude(fake_);
    fake_.waiter.CallerTypes("c\r");
    const InputResult line = door_.Input({.max_length = 20, .style = {.foreground = 7}});
    EXPECT_EQ(line.end, InputEnd::kEntered) << c.name;
    EXPECT_EQ(line.text, "abc") << c.name;
  }
}

// A caller who sends what a terminal sends for the sysop's keys gets none of them.
TEST_F(SysopKeysTest, TheCallersBytesNeverReachTheSysopKeys) {
  DoorAccess(door_).Call().BbsKind = kBbsPcboardSys;
  const std::string sequences[] = {
      "\x1b[15~",  "\x1b[21~", "\x1b[[E", "\x1b[[J", "\x1bOP", "\x1b[A", "\x1b[B", "\x1b[H",
      "\x1b[19~", "\x1b[20~", "\x1bx",     "\x1bX",  std::string("\0\x3f", 2),
      std::string("\0\x44", 2), std::string("\0\x48", 2), std::string("\0\x43", 2),
      std::string("\0\x42", 2), std::string("\0\x2d", 2), std::string("\0\x47", 2),
      std::string("\x3f\0", 2), std::string("\0", 1)};
  // Each as one line of input, the way an answer is read.
  for (const std::string& sequence : sequences) {
    fake_.waiter.CallerTypes(sequence + "\r");
    door_.Input({.style = {.foreground = 7}, .prompt_style = {.foreground = 13}});
  }
  EXPECT_EQ(fake_.shell.run_count, 0);
  EXPECT_THAT(fake_.line.Sent(), Not(HasSubstr("Sysop CHAT")));
  EXPECT_EQ(DoorAccess(door_).Call().TimeAdjust, 0);
  EXPECT_EQ(DoorAccess(door_).Call().SecurityLevel, 110);
  EXPECT_EQ(DoorAccess(door_).Call().SysopNextFlag, " ");
  EXPECT_TRUE(DoorAccess(door_).Call().LocalDisplay);
  EXPECT_FALSE(DoorAccess(door_).Call().PrinterOn);
  EXPECT_FALSE(DoorAccess(door_).Console().HelpShown());
}

}  // namespace
}  // namespace door
