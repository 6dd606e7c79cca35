// The caller's byte stream of a few screens, fed to an independent terminal emulator, shows
// the same characters and colours as the kit's local screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/door/door_fixture.h"
#include "tests/support/vterm_screen.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

class VtermCompareTest : public DoorFixture {
 protected:
  // A caller's terminal of 24 rows: the kit's extra line end at the bottom keeps its rows
  // 1-23 level with the local screen's text window.
  test::VtermScreen caller{24, 80};

  void ExpectSameScreen(const char* what) {
    caller.Feed(Sent());
    for (int row = 1; row <= kTextWindowRows; ++row) {
      EXPECT_EQ(caller.RowText(row), DoorAccess(door).LocalScreen().RowText(row)) << what << ", row " << row;
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell theirs = caller.At(row, column);
        const Cell ours = DoorAccess(door).LocalScreen().At(row, column);
        if (ours.character == ' ') {
          // A blank shows only its background.
          EXPECT_EQ(theirs.attribute & 0x70, ours.attribute & 0x70)
              << what << " at " << row << "," << column;
        } else {
          EXPECT_EQ(theirs.attribute, ours.attribute) << what << " at " << row << "," << column;
        }
      }
    }
  }
};

TEST_F(VtermCompareTest, ATitleScreenWithColoursBlinkAndMarkup) {
  door.ClearScreen(0);
  door.Print("Welcome to the kingdom", {.foreground = 14, .background = 1}, {.row = 2, .column = 1},
             {.centre = true});
  door.Print("The %^Queen^ waits for @*you@ and |%*all| of `us`", {.foreground = 7},
             {.row = 4, .column = 5}, {.markup = true});
  door.Print("blinking bright", {.foreground = 12, .blink = true}, {.row = 6, .column = 1});
  door.Print("blinking dark", {.foreground = 4, .background = 3, .blink = true},
             {.row = 7, .column = 1});
  door.Print("every colour", {.foreground = 0, .background = 7}, {.row = 8, .column = 1});
  for (int colour = 0; colour < 16; ++colour) {
    door.Print("#", {.foreground = colour, .background = colour % 8 == colour ? 0 : 7},
               {.row = 9, .column = 1 + colour});
  }
  door.Print(std::string(90, 'w'), {.foreground = 11},
             {.row = 10, .column = 1});  // longer than the row: both wrap it
  DoorAccess(door).Output().ClearToEndOfLine(10, 60, 4);
  door.Print(" Press (%}ENTER}) to Continue ", {.foreground = 12}, {.row = 23, .column = 1},
             {.centre = true, .markup = true});
  ExpectSameScreen("title");
}

TEST_F(VtermCompareTest, TextThatScrollsPastTheBottom) {
  door.ClearScreen(0);
  for (int line = 1; line <= 30; ++line) {
    door.Print("line " + std::to_string(line), {.foreground = line % 15 + 1}, {},
               {.new_line = true});
  }
  door.Print("last", {.foreground = 10});
  ExpectSameScreen("scroll");
}

TEST_F(VtermCompareTest, TypingWithWrapAndBackspaceAndAPause) {
  door.ClearScreen(1);
  fake.waiter.CallerTypes("the quick brown fox jumps over the lazy dog and keeps running far away\b\b\bXYZ\r");
  door.Input({.style = {.foreground = 15, .background = 1},
              .prompt = "Your answer: ",
              .prompt_style = {.foreground = 11, .background = 1},
              .place = {.row = 20, .column = 1}});
  fake.waiter.CallerTypes("q\r");
  const InputResult typed = door.PressEnter();
  ExpectSameScreen("typing");
  EXPECT_EQ(typed.text, "q");
}

}  // namespace
}  // namespace door
