/*
 * Drives the ANSI probe and the two pause prompts over a fake line, clock and keyboard, comparing
 * the exact bytes sent. The on_send hook plays the terminal by answering the cursor report
 * request. Keys are queued with CallerTypes before the prompt that waits for them. Sent() hands
 * over the output since its last call, so calling it bare after set-up leaves only the prompt's
 * own bytes to compare.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/door/door_fixture.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using PromptsTest = DoorFixture;

std::string E(const std::string& rest) { return "\x1b" + rest; }

TEST_F(PromptsTest, ALocalRunSendsNothingAndSwitchesAnsiOn) {
  DoorAccess(door).Call().LocalMode = true;
  DoorAccess(door).Call().AnsiGraphics = false;
  door.DetectAnsi();
  EXPECT_TRUE(DoorAccess(door).Call().AnsiGraphics);
  EXPECT_EQ(Sent(), "");
}

TEST_F(PromptsTest, AnAnswerEndsTheWaitAtOnceAndIsPurged) {
  DoorAccess(door).Call().AnsiGraphics = false;
  fake.line.Receive("junk");  // purged before the request
  fake.line.on_send = [&](std::string_view sent) {
    if (sent == "\x1b[6n") fake.line.ReceiveAt(fake.clock.Monotonic() + std::chrono::milliseconds(300), "\x1b[12;40Rxy");
  };
  // The answer comes 300 ms after the request on the fake clock, so 0.3 s elapsed means the wait
  // ended on arrival. The trailing "xy" must be gone afterwards too.
  const TimePoint start = fake.clock.Monotonic();
  door.DetectAnsi();
  EXPECT_TRUE(DoorAccess(door).Call().AnsiGraphics);
  EXPECT_EQ(Sent(), "\x1b[6n");
  EXPECT_NEAR(SecondsSince(start), 0.3, 0.01);
  EXPECT_FALSE(fake.line.HasBufferedInput());
}

TEST_F(PromptsTest, AnswersThatCountAndTerminalsThatNeverAnswer) {
  struct Case {
    int answer_on;        // which request is answered (0: none)
    const char* answer;
    bool want;
    // One unanswered request plus a quick second answer fits in 2.5 s; two unanswered requests fit
    // in 4.5 s.
    double seconds_at_most;
  } cases[] = {
      {1, "\x1b[1;1R", true, 0.5},
      {2, "\x1b[1;1R", true, 2.5},
      {1, "[", true, 0.5},     // a bare "[": 100 ms after it
      {1, "xx[zz", true, 0.5},  // anything holding "[" counts
      {1, "R", false, 4.5},    // no "[": not an answer
      {0, "", false, 4.5},
  };
  for (const Case& c : cases) {
    DoorAccess(door).Call().AnsiGraphics = false;
    int requests = 0;
    // Holds references to this pass's counter and case, so it must be replaced or cleared before
    // anything is sent after the pass.
    fake.line.on_send = [&](std::string_view sent) {
      // The counter rises on every request, answered or not, and starts from 1, so answer_on 0
      // never matches.
      if (sent == "\x1b[6n" && ++requests == c.answer_on) fake.line.Receive(c.answer);
    };
    const TimePoint start = fake.clock.Monotonic();
    door.DetectAnsi();
    EXPECT_EQ(DoorAccess(door).Call().AnsiGraphics, c.want) << c.answer_on << " " << c.answer;
    EXPECT_LE(SecondsSince(start), c.seconds_at_most) << c.answer_on << " " << c.answer;
    // An "R" without "[" still leads to the second request, hence 2 for each case that fails.
    EXPECT_EQ(requests, c.want ? c.answer_on : 2);
    Sent();
  }
  // A drop file that said ANSI stays in force when the terminal does not answer.
  fake.line.on_send = nullptr;
  DoorAccess(door).Call().AnsiGraphics = true;
  door.DetectAnsi();
  EXPECT_TRUE(DoorAccess(door).Call().AnsiGraphics);
}

TEST_F(PromptsTest, PressEnterOnRowTwentyThreeAndBackToTheCursor) {
  // Printing empty text only places the cursor, giving the prompt a position to return to.
  door.Print("", {.foreground = 7}, {.row = 10, .column = 40});
  Sent();
  fake.waiter.CallerTypes("abc\r");  // letters show nothing; only Enter ends it
  const InputResult typed = door.PressEnter();
  // The row cleared, the prompt centred (its cursor stays after it for the blind input, which
  // echoes nothing), then the row cleared again from its start.
  const std::string clear = E("[0;1;37;40m") + E("[0K");
  // From column 1, 25 to the right is column 26; the 27 visible characters end at column 52.
  const std::string prompt = E("[25C") + E("[31m Press (") + E("[5;37mENTER") +
                             E("[0;1;31;40m) to Continue ");
  EXPECT_EQ(Sent(), E("[23H") + clear + prompt + "\r" + E("[37m") + E("[0K"));
  EXPECT_EQ(typed.text, "abc");

  door.Print("next", {.foreground = 7});
  // The move back goes out with the next Print: the full comparison above contains none.
  EXPECT_EQ(Sent().substr(0, 8), E("[10;40H"));
}

TEST_F(PromptsTest, PressEnterOnTheLastRowEndsTheLineFirst) {
  door.Print("bottom", {.foreground = 7}, {.row = 23, .column = 1});
  Sent();
  fake.waiter.CallerTypes("\r");
  door.PressEnter();
  // The caller's screen scrolls first, in the colours the last write left.
  EXPECT_EQ(Sent().substr(0, 8), "\r" + E("[0m") + "\n\r\n");
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_row, 23);
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_column, 1);
}

TEST_F(PromptsTest, PressEnterWithoutAnsiWritesOnAFreshLine) {
  DoorAccess(door).Call().AnsiGraphics = false;
  door.Print("", {.foreground = 7}, {.row = 5, .column = 10});
  Sent();
  fake.waiter.CallerTypes("\r");
  door.PressEnter();
  // Without ANSI nothing is erased after Enter, so the prompt is the last thing sent.
  EXPECT_EQ(Sent(), "\r\n" + std::string(27, ' ') + " Press (ENTER) to Continue ");
}

TEST_F(PromptsTest, PressEnterOrExitReturnsTheKey) {
  door.Print("", {.foreground = 7}, {.row = 8, .column = 3});
  Sent();
  // A single "e" without Enter is enough here, unlike the letters given to PressEnter.
  fake.waiter.CallerTypes("e");
  EXPECT_EQ(door.PressEnterOrExit().text, "e");
  const std::string sent = Sent();
  EXPECT_NE(sent.find(E("[18C") + E("[31m Press (")), std::string::npos) << sent;
  EXPECT_NE(sent.find(E("[5;37mE") + E("[0;1;31;40m) to Exit ")), std::string::npos) << sent;
  // With ANSI the prompt stays on its own row, so no line end may be sent.
  EXPECT_EQ(sent.find("\r\n"), std::string::npos);
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_row, 8);
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_column, 3);

  fake.waiter.CallerTypes("\r");
  EXPECT_EQ(door.PressEnterOrExit().text, "");

  DoorAccess(door).Call().AnsiGraphics = false;
  door.Print("", {.foreground = 7}, {.row = 8, .column = 3});
  Sent();
  fake.waiter.CallerTypes("x");
  door.PressEnterOrExit();
  // Here the plain form closes with a line end, which PressEnter's does not.
  EXPECT_EQ(Sent(), "\r\n" + std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit\r\n");
}

}  // namespace
}  // namespace door
