// The sysop's chat: the caller gets its minutes back, and finds the game as it was.
#include <chrono>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/door/sysop_fixture.h"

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
    fake_.waiter.SysopPresses("\x1b");
    fake_.waiter.CallerTypes("\r");  // the pause after the chat
    WaitForKey("P");
  }
};

TEST_F(ChatTest, ASevenMinuteChatLeavesTheMinutesLeftWhereTheyWere) {
  door_.DrawStatusLine();
  const int32_t before = door_.Call().MinutesLeft;
  Chat(7);
  door_.DrawStatusLine();
  EXPECT_EQ(door_.Call().TimeAdjust, -7);
  EXPECT_EQ(door_.Call().MinutesLeft, before);
  EXPECT_EQ(Text(25, 71, 3), " 60");
  EXPECT_EQ(door_.Terminal().ChatActive, 0);
  EXPECT_EQ(door_.Terminal().InputText, "P");
  const std::string& sent = fake_.line.Sent();
  EXPECT_THAT(sent, HasSubstr("Sysop CHAT active at 14:30"));
  EXPECT_THAT(sent, HasSubstr("hello sysop"));
  EXPECT_THAT(sent, HasSubstr("Sysop CHAT ended at 14:37"));
}

TEST_F(ChatTest, AChatAcrossMidnightGivesTimeBack) {
  fake_.clock.SetWallTime(WallTime{2026, 12, 23, 23, 57, 0});
  door_.DrawStatusLine();
  const int32_t before = door_.Call().MinutesLeft;
  Chat(7);
  door_.DrawStatusLine();
  EXPECT_EQ(door_.Call().TimeAdjust, -7);
  EXPECT_EQ(door_.Call().MinutesLeft, before);
  EXPECT_THAT(fake_.line.Sent(), HasSubstr("Sysop CHAT ended at 00:04"));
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
  door_.Call().LocalDisplay = 0;
  std::string shown_in_chat;
  fake_.waiter.SysopPresses(kF10);
  fake_.waiter.WhenWaiting([&] { shown_in_chat = Shown(1); });
  fake_.waiter.SysopPresses("\x1b");
  fake_.waiter.CallerTypes("\r");
  WaitForKey();
  EXPECT_THAT(shown_in_chat, HasSubstr("Sysop CHAT active at 14:30"));
  EXPECT_EQ(door_.Call().LocalDisplay, 0);
  EXPECT_EQ(Shown(1), std::string(80, ' '));
}

}  // namespace
}  // namespace door
