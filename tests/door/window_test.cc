// Boxes, windows put back from the kit's copy, the line's end, the cursor, and places for a
// caller without ANSI.
#include <gtest/gtest.h>

#include <string>

#include "tests/door/door_fixture.h"
#include "tests/support/vterm_screen.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using WindowTest = DoorFixture;

// The boxes are drawn one over the other in rows 2 to 5, columns 10 to 30, so each style has to
// replace the cells of the one before.
TEST_F(WindowTest, BoxesInEachLineStyleWithTheirTitles) {
  struct Case {
    BoxLines lines;
    uint8_t corner, horizontal, vertical;
  } cases[] = {{BoxLines::kSingle, 218, 196, 179}, {BoxLines::kDouble, 201, 205, 186},
               {BoxLines::kDoubleHorizontal, 213, 205, 179},
               {BoxLines::kDoubleVertical, 214, 196, 186}, {BoxLines::kBlock, 219, 219, 219}};
  for (const Case& c : cases) {
    door.DrawBox({2, 10, 5, 30}, c.lines, {.foreground = 14, .background = 1}, "Menu");
    const ScreenGrid& grid = DoorAccess(door).LocalScreen();
    EXPECT_EQ(grid.At(2, 10).character, c.corner);
    EXPECT_EQ(grid.At(2, 11).character, c.horizontal);
    EXPECT_EQ(grid.At(3, 30).character, c.vertical);
    EXPECT_EQ(grid.At(3, 20).character, ' ');
    EXPECT_EQ(grid.At(4, 11).attribute, 0x1E);
    // The title with its blanks takes 6 of the 21 columns. It starts at column 17, leaving 7 cells
    // to its left and 8 to its right, so the odd cell falls on the right.
    EXPECT_EQ(LocalRow(2).substr(16, 8), " Menu " + std::string(2, static_cast<char>(c.horizontal)));
  }
}

TEST_F(WindowTest, AWindowSavedFromTheKitsCopyIsPutBackOnTheCallersScreen) {
  door.Print("under the window", {.foreground = 10}, {.row = 4, .column = 12});
  // Must come before the box is drawn, since these are the cells that RestoreWindow puts back.
  const SavedWindow saved = door.SaveWindow({3, 10, 6, 40});
  door.DrawBox({3, 10, 6, 40}, BoxLines::kDouble, {.foreground = 15, .background = 4});
  door.Print("x", {}, {.row = 10, .column = 5});
  door.RestoreWindow(saved);
  // The "x" printed at column 5 left the cursor at column 6 of row 10, outside the window.
  EXPECT_EQ(door.CursorPosition().row, 10);  // the cursor stays
  EXPECT_EQ(door.CursorPosition().column, 6);
  test::VtermScreen caller(24, 80);
  caller.Feed(Sent());
  EXPECT_EQ(caller.RowText(4).substr(11, 16), "under the window");
  EXPECT_EQ(caller.At(4, 12).attribute, 0x0A);
  // The box's top edge covered columns 10 to 40, 31 cells that were blank when the window was
  // saved.
  EXPECT_EQ(caller.RowText(3).substr(9, 31), std::string(31, ' '));
  EXPECT_EQ(LocalRow(4).substr(11, 16), "under the window");
}

TEST_F(WindowTest, ClearToTheEndOfTheLineAtTheCursor) {
  door.Print("abcdef", {}, {.row = 7, .column = 1});
  // Printing an empty text only moves the cursor. The clear, given no place, then starts at column
  // 3 and keeps "ab".
  door.Print("", {}, {.row = 7, .column = 3});
  door.ClearToEndOfLine({}, 0);
  EXPECT_EQ(LocalRow(7).substr(0, 6), "ab    ");
  EXPECT_EQ(door.CursorPosition().column, 3);
}

TEST_F(WindowTest, APlainCallerReachesPlacesByLineEndsAndBlanks) {
  DoorAccess(door).Call().AnsiGraphics = false;
  door.SetPlainPlaces(true);
  door.Print("1. Play", {}, {.row = 5, .column = 3});
  door.Print("2. Quit", {}, {.row = 6, .column = 3});
  door.Print("<", {}, {.row = 6, .column = 20});
  door.Print("top", {}, {.row = 1, .column = 1});  // above: a new line, as near as it gets
  // Four line ends lead from row 1 to row 5 and two blanks to column 3. "2. Quit" ends in column
  // 9, so ten blanks bring the "<" to column 20.
  EXPECT_EQ(Sent(), "\r\n\r\n\r\n\r\n  1. Play\r\n  2. Quit          <\r\ntop");
  // Without the setting, today's run-on text.
  door.SetPlainPlaces(false);
  door.Print("a", {}, {.row = 9, .column = 9});
  // Sent() gives only the bytes since the call above, and nothing leads to row 9, column 9, so the
  // letter stands alone.
  EXPECT_EQ(Sent(), "a");
}

}  // namespace
}  // namespace door
