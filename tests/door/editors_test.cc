// The menus and editors on the face: hot keys, the field editor, the message editor.
#include <gtest/gtest.h>

#include <string>

#include "door/editors.h"
#include "tests/door/door_fixture.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using std::chrono::milliseconds;

class EditorsTest : public DoorFixture {
 protected:
  EditorsTest() { fake.waiter.typing_time = milliseconds(20); }
};

TEST_F(EditorsTest, AHotKeyFromItsSetWithADefaultAndATimeOut) {
  fake.waiter.CallerTypes("xq");  // x answers nothing
  HotKeyResult chosen = ChooseKey(door, {.keys = "YNQ", .prompt = "|15Go on? ",
                                         .place = {.row = 5, .column = 1}});
  EXPECT_EQ(chosen.key, 'Q');
  EXPECT_EQ(LocalRow(5).substr(0, 10), "Go on? Q  ");
  fake.waiter.CallerTypes("\r");
  EXPECT_EQ(ChooseKey(door, {.keys = "YN", .default_key = 'Y', .echo = false}).key, 'Y');
  const TimePoint start = fake.clock.Monotonic();
  EXPECT_EQ(ChooseKey(door, {.keys = "YN", .default_key = 'N', .time_out = milliseconds(800),
                             .echo = false}).key, 'N');
  EXPECT_DOUBLE_EQ(SecondsSince(start), 0.8);
  EXPECT_EQ(ChooseKey(door, {.keys = "YN", .time_out = milliseconds(100)}).end, KeyEnd::kTimedOut);
}

TEST_F(EditorsTest, TheFieldEditorFiltersMovesInsertsAndOverwrites) {
  // Start "1234", Home, Right, type 9 (inserted), a letter (filtered), Insert (overwrite), 7,
  // End, Backspace, Delete at the end (nothing), Enter.
  fake.waiter.CallerTypes("\x1b[H\x1b[C9a\x1b[2~7\x1b[F\x7f\x1b[3~\r");
  const FieldResult field = EditField(door, {.length = 6, .start_text = "1234",
                                             .filter = FieldFilter::kDigits,
                                             .place = {.row = 8, .column = 10}});
  EXPECT_EQ(field.text, "1973");
  EXPECT_FALSE(field.cancelled);
  EXPECT_EQ(LocalRow(8).substr(9, 6), "1973  ");
  EXPECT_EQ(DoorAccess(door).LocalScreen().At(8, 10).attribute, 0x1F);

  fake.waiter.CallerTypes("abc\x1b[D\x1bx");  // Esc gives the start text back
  EXPECT_TRUE(EditField(door, {.length = 5, .start_text = "old"}).cancelled);
  fake.waiter.CallerTypes("ABCabcxyz\r");
  EXPECT_EQ(EditField(door, {.length = 5, .filter = FieldFilter::kSet, .allowed = "abc"}).text,
            "abc");
}

TEST_F(EditorsTest, TheMessageEditorWrapsMovesJoinsAndSavesOrAborts) {
  // Lines of ten: "hello big world" wraps at its last blank; Enter, a line, Up, End, "!".
  fake.waiter.CallerTypes("hello big world\rbye\x1b[A\x1b[F!\x1a");
  const MessageResult saved = EditMessage(door, {.max_lines = 5, .width = 10, .top = 3, .rows = 4});
  EXPECT_TRUE(saved.saved);
  ASSERT_EQ(saved.lines.size(), 3u);
  EXPECT_EQ(saved.lines[0], "hello big ");
  EXPECT_EQ(saved.lines[1], "world!");
  EXPECT_EQ(saved.lines[2], "bye");
  EXPECT_EQ(LocalRow(4).substr(0, 6), "world!");

  // Backspace at a line's start joins it to the one above; Esc aborts with the start text.
  fake.waiter.CallerTypes("\x1b[B\x1b[H\x7f\x1a");
  EXPECT_EQ(EditMessage(door, {.width = 20, .start = {"one ", "two"}}).lines,
            (std::vector<std::string>{"one two"}));
  fake.waiter.CallerTypes("zzz\x1bq");
  const MessageResult aborted = EditMessage(door, {.start = {"kept"}});
  EXPECT_FALSE(aborted.saved);
  EXPECT_EQ(aborted.lines, (std::vector<std::string>{"kept"}));
  LeavesScriptUnused();
}

TEST_F(EditorsTest, TheMessageEditorKeepsItsLineLimitAndScrollsItsView) {
  fake.waiter.CallerTypes("1\r2\r3\r4\r5\r6\x1a");
  const MessageResult message = EditMessage(door, {.max_lines = 4, .top = 2, .rows = 2});
  EXPECT_EQ(message.lines, (std::vector<std::string>{"1", "2", "3", "456"}));
  EXPECT_EQ(LocalRow(2).substr(0, 1), "3");  // the view follows the cursor to the last line
  EXPECT_EQ(LocalRow(3).substr(0, 3), "456");
}

}  // namespace
}  // namespace door
