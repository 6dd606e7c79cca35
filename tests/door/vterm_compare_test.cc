// The caller's byte stream of a few screens, fed to an independent terminal emulator, shows
// the same characters and colours as the kit's local screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/door/door_fixture.h"
#include "tests/support/vterm_screen.h"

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
      EXPECT_EQ(caller.RowText(row), door.LocalScreen().RowText(row)) << what << ", row " << row;
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell theirs = caller.At(row, column);
        const Cell ours = door.LocalScreen().At(row, column);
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
  door.DoorPrint("Welcome to the kingdom", 14, 1, 0, 0, 2, 1, 0, 1);
  door.DoorPrint("The %^Queen^ waits for @*you@ and |%*all| of `us`", 7, 0, 0, 0, 4, 5, 0, 0, 0, 1);
  door.DoorPrint("blinking bright", 12, 0, 1, 0, 6, 1);
  door.DoorPrint("blinking dark", 4, 3, 1, 0, 7, 1);
  door.DoorPrint("every colour", 0, 7, 0, 0, 8, 1);
  for (int colour = 0; colour < 16; ++colour) {
    door.DoorPrint("#", colour, colour % 8 == colour ? 0 : 7, 0, 0, 9, 1 + colour);
  }
  door.DoorPrint(std::string(90, 'w'), 11, 0, 0, 0, 10, 1);  // longer than the row: both wrap it
  door.ClearToEndOfLine(10, 60, 4);
  door.DoorPrint(" Press (%}ENTER}) to Continue ", 12, 0, 0, 0, 23, 1, 0, 1, 0, 1);
  ExpectSameScreen("title");
}

TEST_F(VtermCompareTest, TextThatScrollsPastTheBottom) {
  door.ClearScreen(0);
  for (int line = 1; line <= 30; ++line) {
    door.DoorPrint("line " + std::to_string(line), line % 15 + 1, 0, 0, 0, 0, 0, 1);
  }
  door.DoorPrint("last", 10, 0);
  ExpectSameScreen("scroll");
}

TEST_F(VtermCompareTest, TypingWithWrapAndBackspaceAndAPause) {
  door.ClearScreen(1);
  fake.waiter.CallerTypes("the quick brown fox jumps over the lazy dog and keeps running far away\b\b\bXYZ\r");
  door.DoorInput(0, 0, 15, 1, 0, "Your answer: ", 11, 1, 20, 1, 1);
  fake.waiter.CallerTypes("q\r");
  door.PressEnter();
  ExpectSameScreen("typing");
  EXPECT_EQ(door.Terminal().InputText, "q");
}

}  // namespace
}  // namespace door
