// What the kit's output leaves on the local screen's cells.
#include <gtest/gtest.h>

#include <string>

#include "door/screen/font8x8.h"
#include "tests/door/door_fixture.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using LocalScreenTest = DoorFixture;

// The markup characters take no cells: 13 characters land in columns 5 to 17, so the W is at
// column 11, the "!" at 17 and the cursor at 18. LocalRow is a string counted from 0, so column 5
// is offset 4.
TEST_F(LocalScreenTest, DoorPrintColoursTheCellsAsTheCallerSeesThem) {
  door.Print("Hello %{World{ !", {.foreground = 7, .background = 1}, {.row = 3, .column = 5},
             {.markup = true});
  const ScreenGrid& grid = DoorAccess(door).LocalScreen();
  EXPECT_EQ(LocalRow(3).substr(4, 13), "Hello World !");
  EXPECT_EQ(grid.At(3, 5), (Cell{'H', 0x17}));             // grey on blue
  // The attribute byte holds blink in 0x80, the background in 0x70 and the foreground in the low
  // four bits, so this cell is 0x9E.
  EXPECT_EQ(grid.At(3, 11), (Cell{'W', 0x80 | 0x1E}));     // blinking yellow, the same blue
  EXPECT_EQ(grid.At(3, 17), (Cell{'!', 0x17}));
  EXPECT_EQ(grid.CursorRow(), 3);
  EXPECT_EQ(grid.CursorColumn(), 18);
  EXPECT_EQ(grid.Attribute(), 0x07);  // as the caller's terminal is left: ESC [0m
  DoorAccess(door).Call().AnsiGraphics = false;
  door.Print("plain", {.foreground = 7});
  EXPECT_EQ(grid.Attribute(), 0x0F);  // white on black after a plain write
  // Put back on, or the print below would not take its colours.
  DoorAccess(door).Call().AnsiGraphics = true;

  door.Print("blink", {.foreground = 12, .blink = true}, {.row = 4, .column = 1});
  EXPECT_EQ(grid.At(4, 1), (Cell{'b', 0x8C}));
}

// A print changes the grid at once, but the console is given the screen only at FlushOutput, and
// only while LocalDisplay is on. The two are checked separately for that reason.
TEST_F(LocalScreenTest, TheGridKeepsEveryWriteAndTheConsoleShowsItOnlyWhenTheDisplayIsOn) {
  fake.console.SetAttached(true);
  DoorAccess(door).Call().LocalMode = true;  // nothing to the caller; the local copy still
  door.Print("local", {.foreground = 7}, {.row = 2, .column = 1});
  EXPECT_EQ(LocalRow(2).substr(0, 5), "local");
  EXPECT_FALSE(fake.console.Shown().has_value());  // drawn when the output goes out
  DoorAccess(door).Output().FlushOutput();
  ASSERT_TRUE(fake.console.Shown().has_value());
  EXPECT_EQ(fake.console.Shown()->At(2, 1).character, 'l');

  DoorAccess(door).Call().LocalDisplay = false;
  // Counted after the display goes off, so that only the second print and its flush could change
  // the number.
  const int presented = fake.console.PresentCount();
  door.Print("hidden", {.foreground = 7}, {.row = 5, .column = 1});
  DoorAccess(door).Output().FlushOutput();
  EXPECT_EQ(LocalRow(5).substr(0, 6), "hidden");
  EXPECT_EQ(fake.console.PresentCount(), presented);
}

// The text window ends at row 23. Two line ends there lift the text by two rows: "bottom" goes
// from 23 to 21, row 22 is left blank and "top" leaves the screen, while row 24 stays put.
TEST_F(LocalScreenTest, LineEndsAtTheBottomScrollTheTextWindowOnly) {
  door.LocalWrite(24, 1, "status", 0x70);
  door.Print("top", {.foreground = 7}, {.row = 1, .column = 1});
  door.Print("bottom", {.foreground = 7}, {.row = 23, .column = 1});
  DoorAccess(door).Output().NewLines(2);
  EXPECT_EQ(LocalRow(21).substr(0, 6), "bottom");
  EXPECT_EQ(LocalRow(22), std::string(80, ' '));
  EXPECT_EQ(LocalRow(24).substr(0, 6), "status");
  EXPECT_NE(LocalRow(1).substr(0, 3), "top");
}

TEST_F(LocalScreenTest, ClearsFillWithTheBackground) {
  door.Print("some text here", {.foreground = 7}, {.row = 6, .column = 1});
  // Clears from column 6 on with background 4, so "some " in columns 1 to 5 stays and the t after
  // it becomes a blank. The mask 0x70 picks out the background, 4 shifted up to 0x40.
  DoorAccess(door).Output().ClearToEndOfLine(6, 6, 4);
  EXPECT_EQ(LocalRow(6).substr(0, 6), "some  ");
  EXPECT_EQ(DoorAccess(door).LocalScreen().At(6, 80).attribute & 0x70, 0x40);
  EXPECT_EQ(DoorAccess(door).LocalScreen().At(6, 1).attribute & 0x70, 0x00);

  // A background has three bits here, so 9 comes out as 1, which is 0x10 in the attribute.
  door.ClearScreen(9);  // blue
  EXPECT_EQ(LocalRow(6), std::string(80, ' '));
  EXPECT_EQ(DoorAccess(door).LocalScreen().At(12, 40).attribute & 0x70, 0x10);
}

TEST_F(LocalScreenTest, BigTextIsDrawnFromTheFontAndLeavesClearedBitsAlone) {
  // Dots go under the whole text first, 6 letters of 8 columns on 8 rows, so that a cell the font
  // leaves clear can be seen to keep both its character and its colour.
  for (int row = 8; row < 16; ++row) door.LocalWrite(row, 20, std::string(48, '.'), 0x07);
  // Foreground 31 is 15 plus 16 for blink: 0x80 for the blink, 0x40 for background 4 and 0x0F make
  // the 207 expected below.
  DoorAccess(door).Output().DrawBigText("ERROR!", "#", 8, 20, PackAttribute(31, 4));
  const std::string text = "ERROR!";
  for (size_t index = 0; index < text.size(); ++index) {
    const auto& glyph = Glyph8x8(static_cast<uint8_t>(text[index]));
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const Cell cell = DoorAccess(door).LocalScreen().At(8 + y, 20 + static_cast<int>(index) * 8 + x);
        // The high bit of a glyph row is its leftmost pixel: x = 0 tests 0x80 and x = 7 tests
        // 0x01.
        const bool set = (glyph[y] & (0x80 >> x)) != 0;
        EXPECT_EQ(cell, set ? (Cell{'#', 207}) : (Cell{'.', 0x07})) << index << " " << y << " " << x;
      }
    }
  }
  EXPECT_EQ(DoorAccess(door).LocalScreen().At(16, 20).character, ' ');
  // Needed because a font of empty glyphs would pass the loop above with a dot in each cell.
  EXPECT_NE(Glyph8x8('E'), Glyph8x8(' '));  // the font has real shapes

  // Without a fill character the full block is drawn.
  DoorAccess(door).Output().DrawBigText("I", "", 1, 1, 0x0E);
  // One full block, CP437 character 219, anywhere in the 8 by 8 area is enough; the shape itself
  // is compared above.
  bool block = false;
  for (int row = 1; row <= 8; ++row) {
    for (int column = 1; column <= 8; ++column) {
      block |= DoorAccess(door).LocalScreen().At(row, column).character == 219;
    }
  }
  EXPECT_TRUE(block);
  // Nine letters need 72 columns, from 70 to 141, and rows 20 to 27, well past 80 by 25. This call
  // and the empty text after it only have to return.
  DoorAccess(door).Output().DrawBigText("WIDE TEXT", "#", 20, 70, 0x0E);  // clipped at the screen's edges
  DoorAccess(door).Output().DrawBigText("", "#", 1, 1, 0x0E);
}

TEST_F(LocalScreenTest, LocalWriteIsClippedAndLocalBackspaceBlanksACell) {
  // Six of the ten characters fit in columns 75 to 80.
  door.LocalWrite(25, 75, "0123456789", 0x1F);
  EXPECT_EQ(LocalRow(25).substr(74), "012345");
  door.LocalWrite(26, 1, "nowhere", 0x1F);
  // From column -2 the letters fall on -2, -1, 0 and 1, so only the d is on the screen.
  door.LocalWrite(3, -2, "abcd", 0x07);
  EXPECT_EQ(LocalRow(3).substr(0, 1), "d");

  door.Print("ab", {.foreground = 7}, {.row = 2, .column = 1});
  int16_t row = 2, column = 3;
  DoorAccess(door).Output().LocalBackspace(row, column);
  EXPECT_EQ(LocalRow(2).substr(0, 2), "a ");
  EXPECT_EQ(DoorAccess(door).LocalScreen().CursorColumn(), 2);
}

TEST_F(LocalScreenTest, BackspaceMovesTheCursorOnBothScreensWhateverTheDisplay) {
  DoorAccess(door).Call().LocalDisplay = false;
  // The script is queued before Input, which does not return until Enter. The check runs between
  // the two bursts of keys: three letters bring the cursor to column 4, the backspace takes it to
  // 3 and blanks that cell, and the d then fills it.
  fake.waiter.CallerTypes("abc\b");
  fake.waiter.WhenWaiting([&] {
    EXPECT_EQ(DoorAccess(door).Terminal().cursor_column, 3);
    EXPECT_EQ(LocalRow(5).substr(0, 3), "ab ");
  });
  fake.waiter.CallerTypes("d\r");
  const InputResult typed = door.Input({.style = {.foreground = 7},
                                        .prompt_style = {.foreground = 7},
                                        .place = {.row = 5, .column = 1}});
  EXPECT_EQ(typed.text, "abd");
  EXPECT_EQ(LocalRow(5).substr(0, 3), "abd");
}

}  // namespace
}  // namespace door
