#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/door/door_fixture.h"
#include "tests/support/vterm_screen.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using std::chrono::seconds;

class InputTest : public DoorFixture {
 protected:
  // A one-key or one-line read in grey on black at row 5, column 1, no prompt.
  void Read(int max_length, int auto_enter, int echo = 1, int32_t timeout = 0) {
    result_ = door.Input({.max_length = max_length,
                          .time_out = std::chrono::seconds(timeout),
                          .style = {.foreground = 7},
                          .auto_enter = auto_enter == 1,
                          .prompt_style = {.foreground = 7},
                          .place = {.row = 5, .column = 1},
                          .echo = echo == 1 ? Echo::kShown : Echo::kHidden});
  }
  // The first write of a call: the whole move and the whole colour, grey on black.
  static constexpr std::string_view kAtRowFive = "\x1b[5H\x1b[0;37;40m";
  const std::string& Text() const { return result_.text; }
  InputEnd Ended() const { return result_.end; }
  // The line as it stands while the input runs.
  const std::string& Editing() const { return DoorAccess(door).Input().Editing(); }
  InputResult result_;
  static std::string E(const std::string& rest) { return "\x1b" + rest; }
};

TEST_F(InputTest, OneKeyWithAutoEnterFinishesAndEndsTheLine) {
  fake.waiter.CallerTypes("y");
  Read(1, 1);
  EXPECT_EQ(Text(), "y");
  EXPECT_EQ(Sent(), std::string(kAtRowFive) + "y\r\n");
  EXPECT_EQ(DoorAccess(door).Input().LastKeyCode(), 'y');

  DoorAccess(door).Input().SkipNextLineEnd(true);
  fake.waiter.CallerTypes("n");
  Read(1, 1);
  EXPECT_EQ(Sent(), "\x1b[An");  // one row up from the next line's start
  EXPECT_FALSE(DoorAccess(door).Input().SkipsNextLineEnd());
}

// At an answer prompt (black on grey) the terminal already has the place and the colours of
// every key after the first: its echo is the key alone.
TEST_F(InputTest, AnEchoedKeyIsTheKeyAlone) {
  door.Print("Answer..: ", {.foreground = 14}, {.row = 12, .column = 7});
  std::vector<std::string> echoes;
  for (const char* key : {"b", "l", "u", "e"}) {
    fake.waiter.WhenWaiting([&] { echoes.push_back(Sent()); });
    fake.waiter.CallerTypes(key);
  }
  fake.waiter.WhenWaiting([&] { echoes.push_back(Sent()); });
  fake.waiter.CallerTypes("\r");
  const InputResult typed = door.Input({.max_length = 4,
                                        .style = {.foreground = 0, .background = 7},
                                        .prompt_style = {.foreground = 0, .background = 7},
                                        .place = {.row = 12, .column = 17}});
  ASSERT_EQ(echoes.size(), 5u);
  EXPECT_EQ(echoes[1], E("[0;30;47mb"));  // the first key sets the colours
  EXPECT_EQ(echoes[2], "l");
  EXPECT_EQ(echoes[3], "u");
  EXPECT_EQ(echoes[4], "e");
  EXPECT_EQ(typed.text, "blue");
}

TEST_F(InputTest, AFullLineBeepsAndRefusesMoreUntilEnter) {
  fake.waiter.CallerTypes("abcdef\r");
  Read(5, 0);
  EXPECT_EQ(Text(), "abcde");
  const std::string sent = Sent();
  EXPECT_EQ(sent, std::string(kAtRowFive) + "abcde\a\r\n");  // the sixth key beeps, unshown
}

TEST_F(InputTest, AFloodCostsAtMostOneBeep) {
  auto times = [](const std::string& piece, size_t count) {
    std::string bytes;
    for (size_t n = 0; n < count; ++n) bytes += piece;
    return bytes;
  };
  struct Case {
    std::string name, flood, text;
    long beeps;
  } cases[] = {
      {"keys past the end", std::string(1 << 18, 'x'), std::string(8, 'x'), 1},
      {"bytes that mean nothing, then keys past the end",
       std::string(1 << 17, '\x80') + times("\x01\x1b[A", 1 << 14) + std::string(1 << 17, 'y'),
       std::string(8, 'y'), 1},
      {"cursor keys", times("\x1b[D", 1 << 16) + "ok", "ok", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.line.Receive(c.flood + "\r");
    Read(8, 0);
    EXPECT_EQ(Text(), c.text);
    const std::string sent = Sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), c.beeps);
    EXPECT_LT(sent.size(), 8 * 24 + 100u);  // the prompt, eight echoes, a beep, the line end
  }
}

TEST_F(InputTest, EachBurstOfRefusedKeysBeepsOnce) {
  fake.waiter.CallerTypes("abcdefg");  // f and g: one burst
  fake.waiter.CallerTypes("hi");       // straight after: the same burst
  fake.waiter.WhenWaiting([&] { fake.clock.Advance(seconds(1)); });
  fake.waiter.CallerTypes("j");        // after a pause: a new one
  fake.waiter.CallerTypes("\bkl");     // a rub-out and a key taken between: the same burst
  fake.waiter.WhenWaiting([&] { fake.clock.Advance(seconds(1)); });
  fake.waiter.CallerTypes("m");        // after a pause: a new one
  fake.waiter.CallerTypes("\r");
  Read(5, 0);
  EXPECT_EQ(Text(), "abcdk");
  const std::string sent = Sent();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), 3);
}

// A flood that fills the field and rubs out again and again (AB<BS> repeated) costs what its
// keys show, the echo and the rub-out, and one beep: never more bytes than it brings.
TEST_F(InputTest, AFloodOfRubOutsCostsNoMoreThanItBrings) {
  door.Print("", {.foreground = 0, .background = 7}, {.row = 12, .column = 17});
  std::string flood;
  for (int n = 0; n < (1 << 16); ++n) flood += "AB\b";
  fake.line.Receive(flood + "\r");
  const InputResult typed = door.Input({.max_length = 8,
                                        .style = {.foreground = 0, .background = 7},
                                        .prompt_style = {.foreground = 13},
                                        .place = {.row = 12, .column = 17}});
  EXPECT_EQ(typed.text, "AAAAAAA");
  const std::string sent = Sent();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), 1);
  EXPECT_LE(sent.size(), flood.size() * 4 / 3 + 100);  // an echo and a rub-out for each AB<BS>
}

// An input that takes only some keys (a menu's) refuses the others as a full field refuses a
// key: not shown, Enter among them, and a flood of them beeps once.
TEST_F(InputTest, KeysTheInputDoesNotTakeAreRefusedLikeKeysPastAFullField) {
  fake.line.Receive(std::string(1 << 18, 'A') + std::string(1 << 12, '\r') + "\r\nxyz!q");
  const InputResult typed = door.Input({.max_length = 1,
                                        .style = {.foreground = 9, .background = 7},
                                        .auto_enter = true,
                                        .prompt_style = {.foreground = 13},
                                        .place = {.row = 17, .column = 51},
                                        .keys = "PQpq"});
  EXPECT_EQ(typed.text, "q");
  const std::string sent = Sent();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), 1);
  EXPECT_LT(sent.size(), 64u);  // the place, the key's echo, a beep and the line end
}

TEST_F(InputTest, BlindInputShowsNothingAndNeverMovesTheCursor) {
  fake.waiter.CallerTypes("secret\b\r");
  Read(0, 0, 0);
  EXPECT_EQ(Text(), "secre");
  EXPECT_EQ(Sent(), "\x1b[5H\r\n");
}

TEST_F(InputTest, BackspaceRubsOutAndDoesNothingOnAnEmptyLine) {
  fake.waiter.CallerTypes("\b\bab\b\r");
  Read(0, 0);
  EXPECT_EQ(Text(), "a");
  // The rub-out's blank is in the field's own colours, grey on black, as the key was.
  EXPECT_EQ(Sent(), std::string(kAtRowFive) + "ab\b \b\r\n");
}

// A field drawn grey stays grey where a key was rubbed out, on the caller's terminal (an
// independent emulator) as on the local screen.
TEST_F(InputTest, ARubOutLeavesTheFieldsOwnColoursOnBothScreens) {
  door.Print(std::string(8, ' '), {.foreground = 0, .background = 7}, {.row = 12, .column = 17});
  fake.waiter.CallerTypes("abc\b\b\r");
  door.Input({.max_length = 8,
              .style = {.foreground = 0, .background = 7},
              .prompt_style = {.foreground = 13},
              .place = {.row = 12, .column = 17}});
  test::VtermScreen caller;
  caller.Feed(fake.line.Sent());
  const Cell grey_blank{' ', 0x70};
  EXPECT_EQ(caller.At(12, 17), (Cell{'a', 0x70}));
  for (int column = 18; column <= 24; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(caller.At(12, column), grey_blank);
    EXPECT_EQ(DoorAccess(door).LocalScreen().At(12, column), grey_blank);
  }
}

// Ctrl-L (or Ctrl-R) paints the caller's whole screen again from what the door has drawn, and
// puts her cursor back in the field; a flood of them redraws once.
TEST_F(InputTest, CtrlLAndCtrlRRedrawTheCallersScreenOnceForABurst) {
  door.ClearScreen(0);
  door.Print("Question: What rises over the sea?", {.foreground = 11, .background = 1},
             {.row = 6, .column = 7});
  door.Print(std::string(20, ' '), {.foreground = 0, .background = 7}, {.row = 12, .column = 17});
  test::VtermScreen caller;
  for (const char key : {'\x0c', '\x12'}) {
    SCOPED_TRACE(key == '\x0c' ? "Ctrl-L" : "Ctrl-R");
    fake.waiter.CallerTypes("Blue");
    fake.waiter.WhenWaiting([&] {
      caller.Feed(fake.line.TakeSent());
      caller.Feed("\x1b[2J\x1b[5;5Hnoise");  // a resize or line noise spoils her screen
    });
    fake.waiter.CallerTypes(std::string(1000, key));
    fake.waiter.WhenWaiting([&] {
      const std::string redraw = fake.line.TakeSent();
      EXPECT_NE(redraw.find("\x1b[2J"), std::string::npos);
      EXPECT_EQ(redraw.find("\x1b[2J"), redraw.rfind("\x1b[2J"));  // one redraw
      caller.Feed(redraw);
    });
    fake.waiter.CallerTypes(" Moon\r");
    door.Input({.max_length = 20,
                .style = {.foreground = 0, .background = 7},
                .place = {.row = 12, .column = 17}});
    caller.Feed(fake.line.TakeSent());
    for (int row = 1; row <= kTextWindowRows; ++row) {
      SCOPED_TRACE(row);
      for (int column = 1; column <= kScreenColumns; ++column) {
        ASSERT_EQ(caller.At(row, column), DoorAccess(door).LocalScreen().At(row, column)) << column;
      }
    }
    EXPECT_EQ(caller.RowText(12).substr(16, 9), "Blue Moon");
    fake.clock.Advance(seconds(1));
  }
}

TEST_F(InputTest, IgnoresBytesThatMeanNothing) {
  fake.waiter.CallerTypes(std::string("a\0\x01\x1b[A\x80\xff\x02" "b", 10) + "\r");
  Read(0, 0);
  EXPECT_EQ(Text(), "ab");
}

TEST_F(InputTest, NothingTheCallerSendsReachesTheSysopKeys) {
  fake.console.SetAttached(true);
  // The sysop's keys as a local keyboard would give them (0 and a scan code: up, down, left,
  // right, F8, Alt-X), and as a terminal's escape sequences.
  fake.waiter.CallerTypes(std::string("\0H\0P\0K\0M\0B\0-", 12) + "\x1b[A\x1bOS" + "\r");
  Read(0, 0);
  EXPECT_EQ(Text(), "HPKMB-");
  EXPECT_EQ(DoorAccess(door).Call().TimeAdjust, 0);
  EXPECT_EQ(DoorAccess(door).Call().SecurityLevel, 0);
  // The same key from the sysop's keyboard does reach them.
  fake.waiter.SysopPresses(FakeConsole::Extended(0x48));
  fake.waiter.CallerTypes("\r");
  Read(0, 0);
  EXPECT_EQ(DoorAccess(door).Call().TimeAdjust, -5);
}

TEST_F(InputTest, ACallersStarNeverArrivesOnTheStandardStreams) {
  fake.waiter.CallerTypes("a*b\r");
  Read(0, 0);
  EXPECT_EQ(Text(), "ab");
  DoorAccess(door).Call().UseFossil = false;
  fake.waiter.CallerTypes("a*b\r");
  Read(0, 0);
  EXPECT_EQ(Text(), "a*b");
}

TEST_F(InputTest, ALocalKeyWinsOverTheCallersByteInTheSamePass) {
  fake.console.SetAttached(true);
  fake.line.Receive("x");
  fake.console.Press("L");
  fake.waiter.CallerTypes("\r");
  Read(0, 0);
  EXPECT_EQ(Text(), "L");
}

TEST_F(InputTest, LocalKeysTypeAndEnterToo) {
  fake.console.SetAttached(true);
  fake.waiter.SysopPresses("o");
  fake.waiter.SysopPresses("k");
  fake.waiter.SysopPresses("\b");
  fake.waiter.SysopPresses("\r");
  Read(0, 0);
  EXPECT_EQ(Text(), "o");
}

TEST_F(InputTest, EscEndsTheInputDuringChat) {
  fake.console.SetAttached(true);
  DoorAccess(door).Console().SetChatActive(true);
  fake.waiter.CallerTypes("ab");
  fake.waiter.SysopPresses("\x1b");
  Read(0, 0);
  EXPECT_EQ(Ended(), InputEnd::kChatEnded);
  // A caller's Esc is only an ignored byte.
  fake.waiter.CallerTypes("a\x1b\r");
  Read(0, 0);
  EXPECT_EQ(Text(), "a");
}

TEST_F(InputTest, WrapsAtTheLastBlankAndBackspacesIntoThePiece) {
  // 70 letters, a blank, then letters until column 80 is reached.
  const std::string first = std::string(70, 'a') + " ";
  fake.waiter.CallerTypes(first + "bcdefghij");
  fake.waiter.WhenWaiting([&] {
    // Column 80 was reached after the "i": the tail moved to the next line.
    EXPECT_EQ(DoorAccess(door).Terminal().cursor_row, 6);
    EXPECT_EQ(DoorAccess(door).Terminal().cursor_column, 10);
    EXPECT_EQ(Editing(), "bcdefghij");
    const std::string sent = Sent();
    // The tail is rubbed out on the first line, then written on the next.
    EXPECT_NE(sent.find("i\x1b[8D" + std::string(8, ' ') + "\r\nbcdefghi"), std::string::npos);
  });
  // Nine rub-outs empty the line and bring the piece back; the tenth deletes its blank.
  fake.waiter.CallerTypes(std::string(9, '\b'));
  fake.waiter.WhenWaiting([&] {
    EXPECT_EQ(Editing(), first);
    EXPECT_EQ(DoorAccess(door).Terminal().cursor_row, 5);
    EXPECT_EQ(DoorAccess(door).Terminal().cursor_column, 72);
  });
  fake.waiter.CallerTypes("\bz\r");
  Read(0, 0);
  EXPECT_EQ(Text(), std::string(70, 'a') + "z");
}

TEST_F(InputTest, ALineWithoutBlanksStaysAtColumnEighty) {
  fake.waiter.CallerTypes(std::string(90, 'x') + "\r");
  Read(0, 0);
  EXPECT_EQ(Text(), std::string(90, 'x'));
  const std::string sent = Sent();
  // After a character in column 80 the terminal's cursor is not known: each further one (the
  // last ten) goes there by a whole move.
  EXPECT_NE(sent.find("xx\x1b[5;80Hx"), std::string::npos);
  size_t at_80 = 0;
  for (size_t at = sent.find("[5;80H"); at != std::string::npos; at = sent.find("[5;80H", at + 1)) {
    ++at_80;
  }
  EXPECT_EQ(at_80, 10u);
}

TEST_F(InputTest, TwentyPiecesAtMostThenTheLineStopsWrapping) {
  const std::string word = std::string(39, 'w') + " ";  // each wrap moves one word off
  std::string typed;
  for (int n = 0; n < 25; ++n) typed += word;
  fake.waiter.CallerTypes(typed + "\r");
  Read(0, 0);
  EXPECT_EQ(Text(), typed);  // nothing lost, pieces and the unwrapped rest in order
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_row, 23);
  // Twenty wraps took 800 characters and the line after them holds 79 more: the other 121
  // were all written at column 80, each after the first by a whole move there.
  const std::string sent = Sent();
  size_t at_80 = 0;
  for (size_t at = sent.find("[23;80H"); at != std::string::npos; at = sent.find("[23;80H", at + 1)) {
    ++at_80;
  }
  EXPECT_EQ(at_80, 120u);
}

TEST_F(InputTest, AnyByteStreamLeavesTheInputAndCursorInBounds) {
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245 + 12345;
    return static_cast<char>(seed >> 16);
  };
  for (int round = 0; round < 20; ++round) {
    std::string noise;
    for (int n = 0; n < 3000; ++n) {
      char c = next();
      if (c == '\r' || c == '\n') c = ' ';  // each round's noise is one line
      if (n % 7 == 0) c = ' ';
      if (n % 13 == 0) c = '\b';
      noise += c;
    }
    fake.waiter.CallerTypes(noise + "\r");
    Read(round % 3 == 0 ? 0 : 200, 0, round % 4 == 0 ? 0 : 1);
    EXPECT_LE(Text().size(), kMaxTextLength);
    EXPECT_GE(DoorAccess(door).Terminal().cursor_row, 1);
    EXPECT_LE(DoorAccess(door).Terminal().cursor_row, 23);
    EXPECT_GE(DoorAccess(door).Terminal().cursor_column, 1);
    EXPECT_LE(DoorAccess(door).Terminal().cursor_column, 80);
    for (char c : Text()) EXPECT_TRUE(static_cast<uint8_t>(c) >= 32 && static_cast<uint8_t>(c) <= 127);
  }
}

TEST_F(InputTest, TheTextNeverExceedsTheLongestTextOfTheSystem) {
  fake.waiter.CallerTypes(std::string(kMaxTextLength + 100, 'k') + "\r");
  Read(0, 0, 0);
  EXPECT_EQ(Text().size(), kMaxTextLength);
}

TEST_F(InputTest, TimesOutAfterItsSecondsEvenWhileTheCallerTypes) {
  LeavesScriptUnused();  // the caller types on past the time-out
  for (int n = 0; n < 30; ++n) {
    fake.waiter.WhenWaiting([&] { fake.clock.Advance(seconds(1)); });
    fake.waiter.CallerTypes("a");
  }
  const TimePoint start = fake.clock.Monotonic();
  Read(0, 0, 1, -10);  // the sign is ignored
  EXPECT_EQ(Ended(), InputEnd::kTimedOut);
  EXPECT_GT(SecondsSince(start), 10.0);
  EXPECT_LT(SecondsSince(start), 12.5);
  EXPECT_EQ(Sent().find("\r\n"), std::string::npos);  // no line end
}

// A time-out leaves no text behind, so a caller who types "-1" is not taken for one.
TEST_F(InputTest, ACallerTypingMinusOneIsNotATimeOut) {
  fake.waiter.CallerTypes("-1\r");
  Read(0, 0, 1, 9);
  EXPECT_EQ(Ended(), InputEnd::kEntered);
  EXPECT_EQ(Text(), "-1");
  fake.waiter.CallerTypes("-");  // typed, then nothing more until the time-out
  Read(0, 0, 1, 9);
  EXPECT_EQ(Ended(), InputEnd::kTimedOut);
  EXPECT_EQ(Text(), "");
}

TEST_F(InputTest, AnIdleWaitBlocksInsteadOfPolling) {
  const TimePoint start = fake.clock.Monotonic();
  Read(0, 0, 1, 9);
  EXPECT_EQ(Ended(), InputEnd::kTimedOut);
  EXPECT_NEAR(SecondsSince(start), 10.0, 0.01);
  EXPECT_LE(fake.waiter.WaitCount(), 2);  // at most a 30-second mark besides the time-out
}

TEST_F(InputTest, KeyboardTimeoutEndsTheCallAfterFiveMinutes) {
  const TimePoint start = fake.clock.Monotonic();
  EXPECT_TRUE(EndsRun([&] { Read(0, 0); }));
  EXPECT_GE(SecondsSince(start), 301.0);
  EXPECT_LT(SecondsSince(start), 310.0);  // the pause after the message
  EXPECT_NE(Sent().find("Keyboard timeout after 5.0 minutes . . .\a\r\n"), std::string::npos);
}

// The BBS clears the screen the moment the door has gone: the notice of the limit that ends the
// call is shown on a cleared screen, on a row of its own, and left there a while before the
// farewell; the farewell goes below it.
TEST_F(InputTest, TheNoticeOfALimitThatEndsTheCallStaysOnAScreenOfItsOwn) {
  struct Case {
    const char* notice;
    int32_t minutes_allowed;
  } cases[] = {{"Keyboard timeout after 5.0 minutes . . .", 600},
               {"Sorry, but your time has expired!", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    FakePlatform platform;
    Door kit(platform.Get());
    DoorAccess(kit).Call().LocalMode = false;
    DoorAccess(kit).Call().AnsiGraphics = true;
    DoorAccess(kit).Call().ColourOn = true;
    DoorAccess(kit).Call().MinutesAllowed = c.minutes_allowed;
    DoorAccess(kit).Call().BbsKind = kBbsGtUser;  // no drop file to hand back
    DoorAccess(kit).Time().StartTimeAccounting();
    DoorAccess(kit).Time().UpdateTimeFields();
    kit.Print("Answer..:", {.foreground = 11, .background = 7}, {.row = 12, .column = 7});
    std::optional<TimePoint> shown, farewell;
    platform.line.on_send = [&](std::string_view sent) {
      if (sent.find(c.notice) != std::string_view::npos) shown = platform.clock.Monotonic();
      if (sent.find("Thank you for using") != std::string_view::npos) {
        farewell = platform.clock.Monotonic();
      }
    };
    kit.Run([&] {
      kit.Input({.max_length = 5,
                 .style = {.foreground = 0, .background = 7},
                 .place = {.row = 12, .column = 17}});
    });
    ASSERT_TRUE(shown && farewell);
    EXPECT_GE(*farewell - *shown, std::chrono::milliseconds(4500));
    const std::string& sent = platform.line.Sent();
    EXPECT_LT(sent.rfind("\x1b[2J"), sent.find(c.notice));  // the board cleared first
    const std::string notice_row = DoorAccess(kit).LocalScreen().RowText(10);
    EXPECT_NE(notice_row.find(c.notice), std::string::npos) << notice_row;
    EXPECT_EQ(DoorAccess(kit).LocalScreen().RowText(12).find("Answer"), std::string::npos);
    for (int row = 11; row <= 14; ++row) {
      if (DoorAccess(kit).LocalScreen().RowText(row).find("Thank you for using") != std::string::npos) {
        farewell.reset();
      }
    }
    EXPECT_FALSE(farewell) << "the farewell is not just below the notice";
  }
}

TEST_F(InputTest, IdleTimeIsMonotonicAcrossMidnightAndClockChanges) {
  fake.clock.SetWallTime(WallTime{2026, 12, 23, 23, 58, 0});
  fake.waiter.WhenWaiting([&] { fake.clock.SetWallTime(WallTime{2026, 12, 23, 22, 0, 0}); });
  const TimePoint start = fake.clock.Monotonic();
  EXPECT_TRUE(EndsRun([&] { Read(0, 0); }));
  EXPECT_LT(SecondsSince(start), 310.0);
}

TEST_F(InputTest, EndsWhenTheTimeIsUp) {
  LeavesScriptUnused();  // the caller types on past the end of the time
  DoorAccess(door).Call().MinutesAllowed = 3;
  DoorAccess(door).Time().UpdateTimeFields();
  // The caller keeps typing, so only the allowance can end the call.
  for (int n = 0; n < 40; ++n) {
    fake.waiter.WhenWaiting([&] { fake.clock.Advance(seconds(10)); });
    fake.waiter.CallerTypes("a");
  }
  const TimePoint start = fake.clock.Monotonic();
  EXPECT_TRUE(EndsRun([&] { Read(0, 0); }));
  EXPECT_NE(Sent().find("Sorry, but your time has expired!\a\r\n"), std::string::npos);
  // Two minutes used leave one: the first 30-second mark after that ends it.
  EXPECT_GE(SecondsSince(start), 120.0);
  EXPECT_LT(SecondsSince(start), 155.0);
  EXPECT_EQ(DoorAccess(door).Call().MinutesLeft, 1);
}

TEST_F(InputTest, TheLineIsRefreshedWithoutReleaseWhileIdle) {
  // Idle from 50 seconds on: the byte at 51 arrives during the refresh's pause.
  fake.line.ReceiveAt(fake.clock.Monotonic() + seconds(51), "k");
  fake.line.ReceiveAt(fake.clock.Monotonic() + seconds(60), "\r");
  Read(0, 0);
  EXPECT_GE(fake.line.OpenCount(), 2);
  EXPECT_EQ(fake.line.CloseCount(), 0);
  EXPECT_EQ(Text(), "k");  // the byte that came during the refresh was kept
  EXPECT_FALSE(DoorAccess(door).Call().LocalMode);
}

TEST_F(InputTest, ALocalStartIsNeverRefreshed) {
  DoorAccess(door).Call().LocalMode = true;
  DoorAccess(door).Call().SpeedText = "LOCAL";
  fake.console.SetAttached(true);
  fake.waiter.WhenWaiting([&] { fake.clock.Advance(seconds(51)); });
  fake.waiter.SysopPresses("\r");
  Read(0, 0);
  EXPECT_EQ(fake.line.OpenCount(), 1);
  EXPECT_TRUE(DoorAccess(door).Call().LocalMode);
}

TEST_F(InputTest, ARefreshWithoutTheLinesAnswerShowsTheNotice) {
  fake.line.open_answer = 0;
  fake.line.ReceiveAt(fake.clock.Monotonic() + seconds(70), "\r");
  Read(0, 0);
  const std::string sent = Sent();
  // After the clearing in bold white, blinking red is the change.
  EXPECT_NE(sent.find("\x1b[10;25H\x1b[5;31mFossil driver not initialized!"),
            std::string::npos) << sent;
}

TEST_F(InputTest, AHangUpEndsTheWaitAtOnce) {
  const TimePoint start = fake.clock.Monotonic();
  fake.line.HangUpAt(start + seconds(7));
  EXPECT_TRUE(EndsRun([&] { Read(0, 0); }));
  EXPECT_NEAR(SecondsSince(start), 7.0, 0.01);
}

TEST_F(InputTest, AnEndingSignalEndsTheWait) {
  fake.waiter.WhenWaiting([&] { fake.waiter.RaiseSignal(); });
  EXPECT_TRUE(EndsRun([&] { Read(0, 0); }));
}

TEST_F(InputTest, DelayCountsUnitsAndEndsEarlyOnAHangUp) {
  TimePoint start = fake.clock.Monotonic();
  door.Pause(PauseUnits{0});
  EXPECT_EQ(SecondsSince(start), 0.0);
  door.Pause(PauseUnits{3});
  EXPECT_NEAR(SecondsSince(start), 3 * 0.98865, 0.001);

  fake.line.Receive("q");  // input during a pause waits for the next read
  start = fake.clock.Monotonic();
  fake.line.HangUpAt(start + seconds(1));
  door.Pause(PauseUnits{10});
  EXPECT_NEAR(SecondsSince(start), 1.0, 0.01);
  EXPECT_TRUE(fake.line.HasBufferedInput());
}

TEST_F(InputTest, FlushInputEmptiesEitherSideOrBoth) {
  fake.console.SetAttached(true);
  auto fill = [&] {
    fake.line.Receive("abc");
    fake.console.Press("k");
  };
  fill();
  door.FlushInput(InputSource::kCaller);
  EXPECT_FALSE(fake.line.HasBufferedInput());
  EXPECT_TRUE(fake.console.HasPendingKey());
  fill();
  door.FlushInput(InputSource::kLocal);
  EXPECT_TRUE(fake.line.HasBufferedInput());
  EXPECT_FALSE(fake.console.HasPendingKey());
  fill();
  door.FlushInput(InputSource::kBoth);
  EXPECT_FALSE(fake.line.HasBufferedInput());
  EXPECT_FALSE(fake.console.HasPendingKey());
}

TEST_F(InputTest, ClockSecondsAndKeyCodes) {
  fake.clock.SetWallTime(WallTime{2026, 12, 23, 1, 2, 3});
  EXPECT_EQ(door.WallClock().SecondOfDay(), 3723);
  EXPECT_EQ(InputLine::KeyCodeOf(std::string("\0\x47", 2)), 0x4700);
  EXPECT_EQ(InputLine::KeyCodeOf("\x1b"), 27);
  EXPECT_EQ(InputLine::KeyCodeOf(""), 0);
}

TEST_F(InputTest, LocalBackspaceStepsBackAcrossRowsButNotPastTheCorner) {
  struct Case {
    int16_t row, column, want_row, want_column;
  } cases[] = {{5, 10, 5, 9}, {5, 1, 4, 80}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    int16_t row = c.row, column = c.column;
    DoorAccess(door).Output().LocalBackspace(row, column);
    EXPECT_EQ(row, c.want_row);
    EXPECT_EQ(column, c.want_column);
  }
}

}  // namespace
}  // namespace door
