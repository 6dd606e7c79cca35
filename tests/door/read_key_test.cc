// Keys one at a time: every terminal's sequences as named keys, characters in CP437 and from
// a UTF-8 caller, the sysop's keys, time-outs in milliseconds and the poll for a waiting key.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/door/caller_key_sequences.h"
#include "tests/door/door_fixture.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using std::chrono::milliseconds;

class ReadKeyTest : public DoorFixture {
 protected:
  ReadKeyTest() { fake.waiter.typing_time = milliseconds(20); }
  // The name a key of the terminals' table reads as ("" for a key the door has no name for:
  // the keypad's 5 and comma, F13 and above, VT220's Help and Do).
  static std::string Expected(const std::string& table_name) {
    static const std::map<std::string, std::string> kOthers = {
        {"PF1", "F1"},           {"PF4", "F4"},          {"Keypad Enter", "Enter"},
        {"Keypad 0", ""},        {"Keypad comma", ""},   {"Keypad 5", ""},
        {"Find", "Home"},        {"Insert Here", "Insert"}, {"Remove", "Delete"},
        {"Select", "End"},       {"Prev Screen", "Page Up"}, {"Next Screen", "Page Down"},
        {"F14", ""},             {"F20", ""},            {"Help", ""},
        {"Do", ""}};
    std::string name = table_name.substr(0, table_name.find(" ("));
    for (const char* modifier : {"Ctrl-Shift-", "Ctrl-", "Shift-"}) {
      if (name.starts_with(modifier)) name = name.substr(std::string(modifier).size());
    }
    const auto other = kOthers.find(name);
    return other != kOthers.end() ? other->second : name;
  }
};

TEST_F(ReadKeyTest, EveryTerminalsKeysReadAsTheirNames) {
  for (const KeySequence& key : kTerminalKeySequences) {
    SCOPED_TRACE(key.terminal + " " + key.name);
    fake.waiter.CallerTypes(key.bytes + "q");
    const KeyRead first = door.ReadKey();
    const std::string expected = Expected(key.name);
    if (!expected.empty()) {
      ASSERT_EQ(first.end, KeyEnd::kKey);
      EXPECT_EQ(KeyNameText(first.key.name), expected);
      EXPECT_EQ(door.ReadKey().key, (Key{KeyName::kCharacter, 'q'}));
    } else {
      EXPECT_EQ(first.key, (Key{KeyName::kCharacter, 'q'}));  // no key at all, as in Input
    }
  }
}

TEST_F(ReadKeyTest, ControlKeysCharactersAndTheSysopsTyping) {
  fake.waiter.CallerTypes(std::string("\r\x7f\t") + "a\x82\x03");
  const Key expected[] = {{KeyName::kEnter, 13},     {KeyName::kBackspace, 8},
                          {KeyName::kTab, 9},        {KeyName::kCharacter, 'a'},
                          {KeyName::kCharacter, 0x82}, {KeyName::kCharacter, 3}};
  for (const Key& key : expected) EXPECT_EQ(door.ReadKey().key, key);

  fake.waiter.CallerTypes("\x1b");  // a lone Esc, once the line has been quiet a while
  const TimePoint start = fake.clock.Monotonic();
  EXPECT_EQ(door.ReadKey().key, (Key{KeyName::kEsc, 27}));
  EXPECT_GE(SecondsSince(start), 0.25);

  fake.console.SetAttached(true);
  fake.waiter.SysopPresses("y");
  EXPECT_EQ(door.ReadKey().key, (Key{KeyName::kCharacter, 'y', true}));
  // The sysop's arrow is the console's (five minutes more), not the door's key.
  fake.waiter.SysopPresses(std::string("\0H", 2));
  fake.waiter.CallerTypes("n");
  const int32_t adjust = DoorAccess(door).Call().TimeAdjust;
  EXPECT_EQ(door.ReadKey().key, (Key{KeyName::kCharacter, 'n'}));
  EXPECT_EQ(DoorAccess(door).Call().TimeAdjust, adjust - 5);
}

TEST_F(ReadKeyTest, AUtf8CallersCharacterIsTheDoorsCp437Byte) {
  OpenRequest request;
  request.use_fossil = true;
  request.utf8_output = true;
  DoorAccess(door).Input().SetLineRequest(request);
  fake.waiter.CallerTypes("\xc3\xa9\xe2\x95\x94\xf0\x9f\x98\x80z");  // é, ╔, an emoji, z
  EXPECT_EQ(door.ReadKey().key.character, 0x82);
  EXPECT_EQ(door.ReadKey().key.character, 0xc9);
  EXPECT_EQ(door.ReadKey().key.character, '?');
  EXPECT_EQ(door.ReadKey().key.character, 'z');
}

TEST_F(ReadKeyTest, TimeOutsAreInMillisecondsAndThePollNeverWaits) {
  const TimePoint start = fake.clock.Monotonic();
  EXPECT_FALSE(door.KeyWaiting());
  EXPECT_EQ(door.ReadKey(milliseconds(1500)).end, KeyEnd::kTimedOut);
  EXPECT_DOUBLE_EQ(SecondsSince(start), 1.5);

  fake.line.Receive("k");
  EXPECT_TRUE(door.KeyWaiting());
  EXPECT_EQ(door.ReadKey(milliseconds(10)).key.character, 'k');
  EXPECT_FALSE(door.KeyWaiting());
}

// A door that reads keys and lines: Input still takes no sequence as text, and a hang-up
// during a key read ends it.
TEST_F(ReadKeyTest, InputAfterAKeyReadStillDropsSequencesAndAHangUpEndsTheRead) {
  fake.waiter.CallerTypes("x");
  door.ReadKey();
  fake.waiter.CallerTypes("a\x1b[Ab\x1b[15~\r");
  EXPECT_EQ(door.Input({.max_length = 10}).text, "ab");
  fake.waiter.WhenWaiting([&] { fake.line.HangUp(); });
  EXPECT_TRUE(EndsRun([&] { door.ReadKey(); }));
}

}  // namespace
}  // namespace door
