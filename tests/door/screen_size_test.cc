// A door's own screen size: where it comes from, and output on every row of a terminal of 24,
// 25 or more rows, rendered by an independent terminal emulator.
#include <gtest/gtest.h>

#include <string>

#include "tests/door/door_fixture.h"
#include "tests/support/vterm_screen.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using ScreenSizeTest = DoorFixture;

// A listing of `lines` lines, one Print with a line end each, as a bulletin viewer writes it.
void List(Door& door, int lines) {
  door.ClearScreen(0);
  for (int n = 1; n <= lines; ++n) {
    door.Print("line " + std::to_string(n), {}, {}, {.new_line = true});
  }
  DoorAccess(door).Output().FlushOutput();
}

TEST_F(ScreenSizeTest, TheDropFilesPageLengthGivesTheRows) {
  EXPECT_EQ(door.CallerScreenSize(), (ScreenSize{0, 0}));
  DoorAccess(door).Call().PageLength = 25;
  EXPECT_EQ(door.CallerScreenSize(), (ScreenSize{25, 0}));
  DoorAccess(door).Call().PageLength = 1;  // a pause setting, not a screen
  EXPECT_EQ(door.CallerScreenSize(), (ScreenSize{0, 0}));
  // Nothing set: the kit's 23 by 80, whatever the drop file says.
  EXPECT_EQ(door.ScreenSizeInUse(), (ScreenSize{23, 80}));
}

TEST_F(ScreenSizeTest, TheTerminalIsAskedAndItsAnswerKept) {
  fake.waiter.WhenWaiting([&] { fake.line.Receive("\x1b[50;132R"); });
  EXPECT_EQ(door.DetectScreenSize(), (ScreenSize{50, 132}));
  EXPECT_EQ(Sent(), "\x1b" "7\x1b[999;999H\x1b[6n\x1b" "8");
  EXPECT_EQ(door.CallerScreenSize(), (ScreenSize{50, 132}));
  door.SetScreenSize({});
  EXPECT_EQ(door.ScreenSizeInUse(), (ScreenSize{50, 132}));
  EXPECT_EQ(Sent(), "");  // the door's rows are all the terminal's: no scroll region
}

TEST_F(ScreenSizeTest, ATerminalThatDoesNotAnswerLeavesTheDropFilesSize) {
  DoorAccess(door).Call().PageLength = 24;
  EXPECT_EQ(door.DetectScreenSize(), (ScreenSize{24, 0}));
  door.SetScreenSize({});
  EXPECT_EQ(door.ScreenSizeInUse(), (ScreenSize{24, 80}));
}

// On 80 x 25 the kit's own window overprints its row 23 (the game never writes past it); a
// door that sets 25 rows scrolls as any terminal program does.
TEST_F(ScreenSizeTest, ALongListingScrollsOnEveryRowOfTheCallersTerminal) {
  for (const ScreenSize size : {ScreenSize{24, 80}, ScreenSize{25, 80}, ScreenSize{50, 132}}) {
    SCOPED_TRACE(size.rows);
    door.SetScreenSize(size);
    Sent();
    List(door, size.rows + 7);
    test::VtermScreen caller(size.rows, size.columns);
    caller.Feed(fake.line.TakeSent());
    for (int row = 1; row < size.rows; ++row) {
      EXPECT_EQ(caller.RowText(row).substr(0, 8),
                ("line " + std::to_string(row + 8) + "   ").substr(0, 8));
    }
    EXPECT_EQ(caller.CursorRow(), size.rows);
    EXPECT_EQ(DoorAccess(door).Terminal().cursor_row, size.rows);
  }
}

TEST_F(ScreenSizeTest, ADoorWritesOnEveryRowAndColumnAndTheSysopSeesTheFirst23By80) {
  door.SetScreenSize({50, 132});
  door.Print("bottom", {}, {.row = 50, .column = 127});
  door.Print(std::string(100, 'w'), {}, {.row = 3, .column = 1});
  door.Print("centred", {}, {.row = 4}, {.centre = true});
  test::VtermScreen caller(50, 132);
  caller.Feed(Sent());
  EXPECT_EQ(caller.RowText(50).substr(126), "bottom");
  EXPECT_EQ(caller.RowText(3).substr(0, 101), std::string(100, 'w') + " ");
  EXPECT_EQ(caller.RowText(4).substr(61, 7), "centred");
  // The local grid holds the caller's rows 1-23 and columns 1-80 and nothing wraps into it.
  EXPECT_EQ(LocalRow(3), std::string(80, 'w'));
  EXPECT_EQ(LocalRow(4).substr(0, 1), " ");
  EXPECT_EQ(LocalRow(23), std::string(80, ' '));
}

TEST_F(ScreenSizeTest, FewerRowsThanTheTerminalKeepTheRowsBelowStill) {
  DoorAccess(door).Call().PageLength = 25;
  door.Print("x", {}, {.row = 5, .column = 7});
  Sent();
  door.SetScreenSize({20, 80});
  DoorAccess(door).Output().FlushOutput();
  EXPECT_EQ(Sent(), "\x1b[0m\x1b[1;20r\x1b[5;8H");
  door.Print("status", {}, {.row = 25, .column = 1});  // clamped to the door's bottom row
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_row, 20);
  Sent();
  door.SetScreenSize({25, 80});
  DoorAccess(door).Output().FlushOutput();
  EXPECT_NE(Sent().find("\x1b[r"), std::string::npos);  // the whole screen scrolls again
}

// The BBS gets the caller's whole screen back: a region the door's size set is cleared after
// the farewell, which scrolls within the door's rows, and the cursor stays below it.
TEST_F(ScreenSizeTest, TheEndOfTheCallClearsTheDoorsScrollRegion) {
  DoorAccess(door).Call().PageLength = 25;
  door.SetScreenSize({20, 80});
  door.Print("x", {}, {.row = 20, .column = 1});
  DoorAccess(door).Output().FlushOutput();
  Sent();
  EXPECT_TRUE(EndsRun([&] { door.Exit(Ending::kFarewell); }));
  const std::string sent = Sent();
  const size_t cleared = sent.find("\x1b[r");
  ASSERT_NE(cleared, std::string::npos) << sent;
  EXPECT_GT(cleared, sent.find("reloads"));
  test::VtermScreen caller(25, 80);
  caller.Feed("\x1b[1;20r\x1b[20;1Hx" + sent);
  EXPECT_NE(caller.RowText(16).find("x"), std::string::npos);  // scrolled within the region
  EXPECT_NE(caller.RowText(17).find("Thank you"), std::string::npos);
  EXPECT_NE(caller.RowText(19).find("reloads"), std::string::npos);
  EXPECT_EQ(caller.RowText(25), std::string(80, ' '));  // the rows below the door's kept still
  EXPECT_EQ(caller.CursorRow(), 20);
}

TEST_F(ScreenSizeTest, TheSysopsGridScrollsWhenTheCallersTerminalDoes) {
  door.SetScreenSize({25, 80});
  List(door, 30);
  // The caller's rows 1-23 show lines 7-29, and so do the grid's: what was written below the
  // grid's rows comes up into it with the caller's scroll.
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(LocalRow(row).substr(0, 8), ("line " + std::to_string(row + 6) + "  ").substr(0, 8));
  }
}

}  // namespace
}  // namespace door
