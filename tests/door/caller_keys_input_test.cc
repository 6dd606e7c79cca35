// The keys of the caller's terminal wherever the caller types: menus, answers, chat.
#include <gtest/gtest.h>

#include <string>

#include "tests/door/caller_key_sequences.h"
#include "tests/door/door_fixture.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class CallerKeysInputTest : public DoorFixture {
 protected:
  CallerKeysInputTest() {
    DoorAccess(door).Call().UseFossil = false;  // the caller's "*" arrives, as on a socket
    fake.waiter.typing_time = milliseconds(20);  // a slow line: the pieces of one key
  }
  // The game's menu key, and its answer field of eight, both at row 5.
  void Menu() {
    typed_ = door.Input({.max_length = 1,
                         .style = {.foreground = 9, .background = 7},
                         .auto_enter = true,
                         .prompt_style = {.foreground = 13},
                         .place = {.row = 5, .column = 51}});
  }
  void Answer() {
    typed_ = door.Input({.max_length = 8,
                         .style = {.foreground = 0, .background = 7},
                         .prompt_style = {.foreground = 13},
                         .place = {.row = 5, .column = 17}});
  }
  // The bytes arrive one at a time, each when the door next waits.
  void TypesByteByByte(const std::string& bytes) {
    for (const char byte : bytes) fake.waiter.CallerTypes(std::string(1, byte));
  }
  // The bytes arrive cut after `cut` of them.
  void TypesCut(const std::string& bytes, size_t cut) {
    fake.waiter.CallerTypes(bytes.substr(0, cut));
    fake.waiter.CallerTypes(bytes.substr(cut));
  }
  const std::string& Text() const { return typed_.text; }
  InputResult typed_;
};

TEST_F(CallerKeysInputTest, NoKeySequenceIsAMenuChoiceWholeOrCut) {
  for (const KeySequence& key : kTerminalKeySequences) {
    SCOPED_TRACE(key.terminal + " " + key.name);
    for (size_t cut = 0; cut < key.bytes.size(); ++cut) {
      TypesCut(key.bytes + "q", cut);
      Menu();
      EXPECT_EQ(Text(), "q");
    }
  }
}

TEST_F(CallerKeysInputTest, TheAnswerHoldsOnlyWhatWasTypedAsText) {
  for (const KeySequence& key : kTerminalKeySequences) {
    SCOPED_TRACE(key.terminal + " " + key.name);
    TypesByteByByte("ab" + key.bytes + "c" + key.bytes + "\x7f" "d\r");
    Sent();
    Answer();
    EXPECT_EQ(Text(), "abd");
    // The caller saw a, b, c rubbed out and d: nothing of the sequence was echoed.
    const std::string sent = Sent();
    EXPECT_EQ(sent.find(key.bytes.substr(1)), std::string::npos) << sent;
    EXPECT_NE(sent.find("c\b \bd"), std::string::npos) << sent;  // in the field's colours
  }
}

TEST_F(CallerKeysInputTest, NoKeySequenceIsTypedIntoTheChat) {
  fake.console.SetAttached(true);
  std::string typed = "hi ";
  for (const KeySequence& key : kTerminalKeySequences) typed += key.bytes;
  std::string row;
  TypesByteByByte(typed + "there\r");
  fake.waiter.WhenWaiting([&] { row = LocalRow(3); });
  fake.waiter.SysopPresses("\x1b");
  fake.waiter.CallerTypes("\r");  // the pause after the chat
  DoorAccess(door).Console().SysopChat();
  EXPECT_EQ(row.substr(0, 9), "hi there ");
  EXPECT_EQ(DoorAccess(door).Call().TimeAdjust, 0);  // nor did any reach the sysop's keys
}

TEST_F(CallerKeysInputTest, DelIsBackspaceAndNeverEchoed) {
  fake.waiter.CallerTypes("paris\x7f\x7f\x7f\x7f\x7f" "rome\r");
  Answer();
  EXPECT_EQ(Text(), "rome");
  EXPECT_EQ(Sent().find('\x7f'), std::string::npos);
}

TEST_F(CallerKeysInputTest, EveryFormOfEnterEndsOneLine) {
  struct Case {
    std::string first, second;  // typed for two answers in a row
  } cases[] = {
      {"ab\n", "cd\r"},
      {"ab\r\n", "cd\r"},
      {std::string("ab\r\0", 4), "cd\r"},
      {"ab\r", "\ncd\r"},  // the LF after the CR came late, at the next answer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.first));
    fake.waiter.CallerTypes(c.first);
    Answer();
    EXPECT_EQ(Text(), "ab");
    fake.waiter.CallerTypes(c.second);
    Answer();
    EXPECT_EQ(Text(), "cd");
  }
}

TEST_F(CallerKeysInputTest, ALoneEscArrivesAfterAShortPauseAndDoesNothing) {
  const TimePoint start = fake.clock.Monotonic();
  fake.line.ReceiveAt(start + seconds(1), "\x1b");
  fake.line.ReceiveAt(start + seconds(2), "[x");  // typed after the pause: text
  Menu();
  EXPECT_EQ(Text(), "[");  // the Esc came alone and did nothing
  EXPECT_EQ(DoorAccess(door).Input().LastKeyCode(), '[');
  Menu();
  EXPECT_EQ(Text(), "x");
}

TEST_F(CallerKeysInputTest, ASequenceCutAtAFlushIsStillKnownByItsRest) {
  fake.line.Receive("\x1b[1");
  door.FlushInput(InputSource::kBoth);
  fake.waiter.CallerTypes("5~p");
  Menu();
  EXPECT_EQ(Text(), "p");
}

}  // namespace
}  // namespace door
