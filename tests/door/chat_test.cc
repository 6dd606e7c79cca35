// The sysop's chat: the caller gets its minutes back, and finds the game as it was.
#include <chrono>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/door/sysop_fixture.h"
#include "tests/support/vterm_screen.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

const std::string kF10 = Extended(0x44);

class ChatTest : public SysopFixture {
 protected:
  // The sysop opens a chat while the game waits for a key; both sides type for the given
  // minutes (a line a minute, so the inactivity limit never strikes), then the sysop presses
  // Esc, the caller presses Enter at the pause, and the game's key comes.
  void Chat(int minutes) {
    fake_.waiter.SysopPresses(kF10);
    for (int minute = 0; minute < minutes; ++minute) {
      fake_.waiter.WhenWaiting([this] { fake_.clock.Advance(1min); });
      if (minute % 2 == 0) {
        fake_.waiter.CallerTypes("hello sysop\r");
      } else {
        fake_.waiter.SysopPresses("h");
      }
    }
    fake_.waiter.WhenWaiting([this] { chat_row_ = Row(3); });
    fake_.waiter.SysopPresses("\x1b");
    fake_.waiter.CallerTypes("\r");  // the pause after the chat
    WaitForKey("P");
  }
  std::string chat_row_;  // the chat's first line, as the sysop saw it
};

TEST_F(ChatTest, ASevenMinuteChatLeavesTheMinutesLeftWhereTheyWere) {
  DoorAccess(door_).Console().DrawStatusLine();
  const int32_t before = DoorAccess(door_).Call().MinutesLeft;
  Chat(7);
  DoorAccess(door_).Console().DrawStatusLine();
  EXPECT_EQ(DoorAccess(door_).Call().TimeAdjust, -7);
  EXPECT_EQ(DoorAccess(door_).Call().MinutesLeft, before);
  EXPECT_EQ(Text(25, 71, 3), " 60");
  EXPECT_FALSE(DoorAccess(door_).Console().ChatActive());
  EXPECT_EQ(typed_.text, "P");
  const std::string& sent = fake_.line.Sent();
  EXPECT_THAT(sent, HasSubstr("Sysop CHAT active at 14:30"));
  EXPECT_EQ(chat_row_.substr(0, 11), "hello sysop");
  EXPECT_THAT(sent, HasSubstr("Sysop CHAT ended at 14:37"));
}

TEST_F(ChatTest, AChatAcrossMidnightGivesTimeBack) {
  fake_.clock.SetWallTime(WallTime{2026, 12, 23, 23, 57, 0});
  DoorAccess(door_).Console().DrawStatusLine();
  const int32_t before = DoorAccess(door_).Call().MinutesLeft;
  Chat(7);
  DoorAccess(door_).Console().DrawStatusLine();
  EXPECT_EQ(DoorAccess(door_).Call().TimeAdjust, -7);
  EXPECT_EQ(DoorAccess(door_).Call().MinutesLeft, before);
  EXPECT_THAT(fake_.line.Sent(), HasSubstr("Sysop CHAT ended at 00:04"));
}

// The sysop's terminal goes away (closed, hung up) during the chat: nobody is left to press
// Esc, so the chat ends there and the caller gets the game back.
TEST_F(ChatTest, TheChatEndsWhenTheSysopsTerminalGoesAway) {
  fake_.waiter.SysopPresses(kF10);
  fake_.waiter.WhenWaiting([this] { fake_.console.SetAttached(false); });
  fake_.waiter.CallerTypes("x");   // typed into the chat, which then ends
  fake_.waiter.CallerTypes("\r");  // the pause after the chat
  WaitForKey("P");
  EXPECT_FALSE(DoorAccess(door_).Console().ChatActive());
  EXPECT_EQ(typed_.text, "P");
  EXPECT_THAT(fake_.line.Sent(), HasSubstr("Sysop CHAT ended at"));
}

TEST_F(ChatTest, F10DuringTheChatOpensNoSecondChat) {
  fake_.waiter.SysopPresses(kF10);
  fake_.waiter.SysopPresses(kF10);
  fake_.waiter.SysopPresses("\x1b");
  fake_.waiter.CallerTypes("\r");
  WaitForKey();
  const std::string& sent = fake_.line.Sent();
  const size_t first = sent.find("Sysop CHAT active");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(sent.find("Sysop CHAT active", first + 1), std::string::npos);
}

TEST_F(ChatTest, TheSysopSeesTheChatWithTheDisplayOffAndItStaysOffAfter) {
  DoorAccess(door_).Call().LocalDisplay = false;
  std::string shown_in_chat;
  fake_.waiter.SysopPresses(kF10);
  fake_.waiter.WhenWaiting([&] { shown_in_chat = Shown(1); });
  fake_.waiter.SysopPresses("\x1b");
  fake_.waiter.CallerTypes("\r");
  WaitForKey();
  EXPECT_THAT(shown_in_chat, HasSubstr("Sysop CHAT active at 14:30"));
  EXPECT_FALSE(DoorAccess(door_).Call().LocalDisplay);
  EXPECT_EQ(Shown(1), std::string(80, ' '));
}

// The caller's terminal (an independent emulator fed the caller's bytes) and the local screen
// show rows 1-23 as they were before the chat, with the cursor where it was.
TEST_F(ChatTest, BothScreensShowTheGameAsItWasAfterTheChat) {
  door_.ClearScreen(0);
  door_.Print("VIRELANTHORNE", {.foreground = 14, .background = 1}, {.row = 1, .column = 34});
  door_.Print("Question 3 of 10", {.foreground = 15}, {.row = 5, .column = 1});
  door_.Print("HINT: _ _ _ _", {.foreground = 12, .blink = true},
              {.row = 8, .column = 20});  // blinking light red
  door_.Print(std::string(80, '='), {.foreground = 2}, {.row = 12, .column = 1});
  door_.Print("Your answer: ", {.foreground = 13}, {.row = 23, .column = 1});
  test::VtermScreen caller(24, 80);
  caller.Feed(fake_.line.Sent());
  const ScreenGrid local_before = DoorAccess(door_).LocalScreen();
  ScreenGrid caller_before;  // the caller's cells, kept in a grid for comparing
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      caller_before.Put(row, column, caller.At(row, column));
    }
  }
  const int row_before = caller.CursorRow(), column_before = caller.CursorColumn();
  ASSERT_EQ(caller_before.RowText(8).substr(19, 13), "HINT: _ _ _ _");

  fake_.waiter.CallerTypes("hi\r");
  fake_.waiter.SysopPresses("\x1b");
  fake_.waiter.CallerTypes("\r");  // the pause after the chat
  const std::string::size_type sent_before = fake_.line.Sent().size();
  DoorAccess(door_).Console().SysopChat();
  DoorAccess(door_).Output().FlushOutput();  // as the next wait does: the caller's cursor goes back
  caller.Feed(fake_.line.Sent().substr(sent_before));

  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(caller.RowText(row), caller_before.RowText(row)) << "caller row " << row;
    EXPECT_EQ(DoorAccess(door_).LocalScreen().RowText(row), local_before.RowText(row))
        << "local row " << row;
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(DoorAccess(door_).LocalScreen().At(row, column), local_before.At(row, column))
          << row << "," << column;
      if (caller_before.At(row, column).character != ' ') {
        EXPECT_EQ(caller.At(row, column).attribute, caller_before.At(row, column).attribute)
            << row << "," << column;
      }
    }
  }
  EXPECT_EQ(caller.CursorRow(), row_before);
  EXPECT_EQ(caller.CursorColumn(), column_before);
  EXPECT_EQ(DoorAccess(door_).Terminal().cursor_row, 23);
  EXPECT_EQ(DoorAccess(door_).Terminal().cursor_column, 14);
  // The status line is the sysop's and stays.
  EXPECT_EQ(DoorAccess(door_).LocalScreen().RowText(25).substr(59, 9), "HOME=Help");
}

}  // namespace
}  // namespace door
