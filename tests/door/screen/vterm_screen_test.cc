/*
 * Checks the VtermScreen that other tests use as the caller's terminal. One stream goes to it and
 * to the door's own ScreenGrid, and cells and cursor must agree, so a wrong idea of ANSI in either
 * one shows up. The other tests cover its answers to cursor queries, its UTF-8 input and the
 * cursor's visibility.
 */
#include "tests/support/vterm_screen.h"

#include <gtest/gtest.h>

#include "door/screen/screen_grid.h"

namespace door {
namespace {

using test::VtermScreen;

// The kit's local screen and an independent terminal agree on the same stream.
void ExpectSameScreens(const ScreenGrid& grid, const VtermScreen& terminal, int rows) {
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // ASSERT leaves only this helper, at the first cell that differs; the calling test goes on
      // with its own checks.
      ASSERT_EQ(grid.At(row, column), terminal.At(row, column))
          << "row " << row << " column " << column << "\n grid: " << grid.RowText(row)
          << "\n term: " << terminal.RowText(row);
    }
  }
}

TEST(VtermScreen, ShowsTheSameCharactersAndColoursAsTheLocalScreen) {
  std::string stream = "\x1b[1;37;40m\x1b[2J";
  stream += "\x1b[1;1f\x1b[0;37;40mPlain grey\x1b[0m";
  stream += "\x1b[2;5f\x1b[1;33;44mYellow on blue \xC9\xCD\xBB\xB3\xDB\xB0\x1b[0m";
  stream += "\x1b[3;1f\x1b[1;31;40m\x1b[5;31;40mBlinking light red\x1b[0m";
  stream += "\x1b[4;70f\x1b[0;36;47m" + std::string(20, 'w') + "\x1b[0m";  // wraps onto row 5
  // The line end on row 23 scrolls everything up by one, so what was written on rows 2 and 3 is
  // looked for on rows 1 and 2 below.
  stream += "\x1b[23;1f\x1b[0;32;40mlast row\r\nscrolled\x1b[0m";
  stream += "\x1b[10;10f\x1b[0;35;41mabc\x1b[12;1f\x1b[0;37;43m\x1b[K\x1b[0m";
  ScreenGrid grid;
  // The sysop's terminal has 23 rows for the caller's window.
  VtermScreen terminal(kTextWindowRows, kScreenColumns);
  grid.Write(stream);
  terminal.Feed(stream);
  ExpectSameScreens(grid, terminal, kTextWindowRows);
  EXPECT_EQ(terminal.At(1, 20), (Cell{0xC9, 0x1E}));  // one row up: the window scrolled
  // The second sequence has no 0, so bold stays: 0x0C plus blink 0x80.
  EXPECT_EQ(terminal.At(2, 1), (Cell{'B', 0x8C}));
  EXPECT_EQ(terminal.CursorRow(), grid.CursorRow());
  EXPECT_EQ(terminal.CursorColumn(), grid.CursorColumn());
}

TEST(VtermScreen, AnswersACursorPositionQuery) {
  VtermScreen terminal;
  terminal.Feed("\x1b[5;12H\x1b[6n");
  EXPECT_EQ(terminal.TakeReplies(), "\x1b[5;12R");
  // Taking the replies empties them.
  EXPECT_EQ(terminal.TakeReplies(), "");
  std::string seen;
  terminal.SetReplyCallback([&](std::string_view reply) { seen += reply; });
  terminal.Feed("\x1b[H\x1b[6n");
  EXPECT_EQ(seen, "\x1b[1;1R");
}

TEST(VtermScreen, ReadsUtf8WhenAskedAndTracksTheCursor) {
  VtermScreen terminal(25, 80, VtermScreen::Encoding::kUtf8);
  terminal.Feed("\x1b[?25l\x1b[25;79H\u2502\u263A");
  // Cells hold CP437 bytes whatever the input encoding, so the line U+2502 reads back as 0xB3.
  EXPECT_EQ(terminal.At(25, 79).character, 0xB3);
  EXPECT_EQ(terminal.At(25, 80).character, 0x01);
  EXPECT_FALSE(terminal.CursorVisible());
  // Offset 77 is column 78, still blank. Filling column 80 of the last row must not scroll yet.
  EXPECT_EQ(terminal.RowText(25).substr(77), std::string(" \xB3\x01"));
  terminal.Feed("\x1b[?25h");
  EXPECT_TRUE(terminal.CursorVisible());
}

}  // namespace
}  // namespace door
