/*
 * Writes ANSI streams to a ScreenGrid and checks its cells, cursor and current attribute. The grid
 * has 25 rows of 80 columns, counted from 1, but Write works inside a window, by default rows 1 to
 * 23, so scrolling and clearing leave the status rows 24 and 25 alone. Put sets a cell directly,
 * wherever it is on the screen. FillScreen gives most tests numbered rows and two status cells, S
 * and T, whose survival shows that nothing leaked out of the window.
 */
#include "door/screen/screen_grid.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace door {
namespace {

std::string Trimmed(const ScreenGrid& grid, int row) {
  std::string text = grid.RowText(row);
  // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Fills rows 1-23 with their numbers and writes a status line on rows 24 and 25.
void FillScreen(ScreenGrid& grid) {
  for (int row = 1; row <= kTextWindowRows; ++row) {
    grid.Write("\x1b[" + std::to_string(row) + ";1Hrow " + std::to_string(row));
  }
  // Put is needed here because a Write is held to the text window.
  grid.Put(24, 1, Cell{'S', 0x70});
  grid.Put(25, 80, Cell{'T', 0x70});
}

TEST(ScreenGrid, WritesAtThePositionAskedInTheCurrentAttribute) {
  ScreenGrid grid;
  grid.Write("\x1b[2;3H\x1b[1;31;44mAB");
  // 0x1C is background blue (1) in the high half and red (4) plus bold (8) in the low half.
  EXPECT_EQ(grid.At(2, 3), (Cell{'A', 0x1C}));
  EXPECT_EQ(grid.At(2, 4), (Cell{'B', 0x1C}));
  EXPECT_EQ(grid.At(2, 2), Cell{});
  EXPECT_EQ(grid.CursorRow(), 2);
  EXPECT_EQ(grid.CursorColumn(), 5);
  grid.Write("\x1b[30;90f");  // clamped to the text window
  EXPECT_EQ(grid.CursorRow(), 23);
  EXPECT_EQ(grid.CursorColumn(), 80);
}

TEST(ScreenGrid, SelectGraphicGivesPcAttributes) {
  struct Case {
    const char* sequence;
    uint8_t attribute;
  };
  // PC attributes number the colours differently from ANSI: red 31 is 4 and blue 34 is 1. Bold
  // adds 0x08 and blink 0x80, so blinking bright red is 0x8C. Inverse swaps the halves, 0x71 to
  // 0x17, and 39 restores the grey but keeps bold. In the last row 38;5;200 has to be skipped as a
  // unit, or its 5 would switch blink on.
  const Case cases[] = {
      {"\x1b[0;30;40m", 0x00}, {"\x1b[0;34;40m", 0x01}, {"\x1b[0;32;40m", 0x02},
      {"\x1b[0;36;40m", 0x03}, {"\x1b[0;31;40m", 0x04}, {"\x1b[0;35;40m", 0x05},
      {"\x1b[0;33;40m", 0x06}, {"\x1b[0;37;40m", 0x07}, {"\x1b[1;30;40m", 0x08},
      {"\x1b[1;33;40m", 0x0E}, {"\x1b[1;37;40m", 0x0F}, {"\x1b[0;37;44m", 0x17},
      {"\x1b[0;30;47m", 0x70}, {"\x1b[0;31;43m", 0x64}, {"\x1b[5;31;40m", 0x84},
      // Bold then blink, as the kit sends a blinking bright colour: both stay.
      {"\x1b[1;31;40m\x1b[5;31;40m", 0x8C},
      {"\x1b[31m\x1b[1m", 0x0C}, {"\x1b[1;35m\x1b[0m", 0x07}, {"\x1b[1;44m\x1b[m", 0x07},
      {"\x1b[1;5;32;41m\x1b[22;25m", 0x42}, {"\x1b[1;31;42m\x1b[39;49m", 0x0F},
      {"\x1b[0;34;47m\x1b[7m", 0x17}, {"\x1b[4;38;5;200m", 0x07},
  };
  for (const Case& c : cases) {
    // A fresh grid for each case, since attributes carry over from one Write to the next.
    ScreenGrid grid;
    grid.Write(c.sequence);
    EXPECT_EQ(grid.Attribute(), c.attribute) << testing::PrintToString(std::string(c.sequence));
  }
}

TEST(ScreenGrid, TheTextWindowScrollsAndTheStatusLineStays) {
  ScreenGrid grid;
  FillScreen(grid);
  grid.Write("\x1b[23;1H\x1b[44m\r\nnew");
  EXPECT_EQ(Trimmed(grid, 1), "row 2");
  EXPECT_EQ(Trimmed(grid, 22), "row 23");
  EXPECT_EQ(Trimmed(grid, 23), "new");
  EXPECT_EQ(grid.At(23, 10), (Cell{' ', 0x17}));  // the new row is blank in the current colour
  EXPECT_EQ(grid.At(24, 1), (Cell{'S', 0x70}));
  EXPECT_EQ(grid.At(25, 80), (Cell{'T', 0x70}));
}

TEST(ScreenGrid, WrapsAfterColumn80OnlyWhenTheNextCharacterComes) {
  ScreenGrid grid;
  FillScreen(grid);
  grid.Write("\x1b[23;1H" + std::string(80, 'x'));
  // The cursor still reports column 80 while the wrap is pending; only the y below moves it on and
  // scrolls the window.
  EXPECT_EQ(grid.CursorColumn(), 80);
  EXPECT_EQ(Trimmed(grid, 1), "row 1");  // no scroll yet
  grid.Write("y");
  EXPECT_EQ(Trimmed(grid, 1), "row 2");
  EXPECT_EQ(Trimmed(grid, 22), std::string(80, 'x'));
  EXPECT_EQ(Trimmed(grid, 23), "y");
  // A carriage return or a move cancels the pending wrap.
  grid.Write("\x1b[5;80Hab");
  EXPECT_EQ(grid.At(5, 80).character, 'a');
  EXPECT_EQ(grid.At(6, 1).character, 'b');
  // After c the carriage return keeps d on row 7, and after e the move puts f in column 2 of row
  // 8. Had either wrap gone through, the row below would have changed.
  grid.Write("\x1b[7;80Hc\rd\x1b[8;80He\x1b[8;2Hf");
  // (the window scrolled once above, so row 7 holds "row 8")
  EXPECT_EQ(Trimmed(grid, 7), "dow 8" + std::string(74, ' ') + "c");
  EXPECT_EQ(Trimmed(grid, 8), "rfw 9" + std::string(74, ' ') + "e");
  EXPECT_EQ(Trimmed(grid, 9), "row 10");
}

TEST(ScreenGrid, TheWholeScreenCanBeOpenedForTheStatusLine) {
  ScreenGrid grid;
  FillScreen(grid);
  // With the window over the whole screen, sequences can reach row 25, which they otherwise
  // cannot.
  grid.SetWindow(1, kScreenRows);
  grid.Write("\x1b[25;1HZ");
  EXPECT_EQ(grid.At(25, 1).character, 'Z');
  grid.SetWindow(1, kTextWindowRows);
  EXPECT_EQ(grid.CursorRow(), 23);  // the cursor comes back into the window
  grid.Write("\x1b[2J");
  EXPECT_EQ(Trimmed(grid, 23), "");
  // The clear above ran after the window was narrowed again, so the Z on row 25 survives it.
  EXPECT_EQ(grid.At(25, 1).character, 'Z');
}

TEST(ScreenGrid, ClearsTheWindowAndLinesInTheCurrentAttribute) {
  ScreenGrid grid;
  FillScreen(grid);
  // The erase includes the cursor's own cell: of "row 5" only the "ro" in columns 1 and 2 is left,
  // in its old colour.
  grid.Write("\x1b[5;3H\x1b[0;37;44m\x1b[K");
  EXPECT_EQ(Trimmed(grid, 5), "ro");
  EXPECT_EQ(grid.At(5, 2), (Cell{'o', 0x07}));
  EXPECT_EQ(grid.At(5, 3), (Cell{' ', 0x17}));
  EXPECT_EQ(grid.At(5, 80), (Cell{' ', 0x17}));
  EXPECT_EQ(grid.CursorColumn(), 3);

  grid.Write("\x1b[1;37;41m\x1b[2J");
  for (int row = 1; row <= kTextWindowRows; ++row) {
    EXPECT_EQ(grid.At(row, 1), (Cell{' ', 0x4F}));
    EXPECT_EQ(grid.At(row, 80), (Cell{' ', 0x4F}));
  }
  EXPECT_EQ(grid.At(24, 1), (Cell{'S', 0x70}));
  EXPECT_EQ(grid.CursorRow(), 1);
  EXPECT_EQ(grid.CursorColumn(), 1);

  // The rows are filled again because the clear above has already blanked them.
  FillScreen(grid);
  grid.Write("\x1b[9;9H\f");  // a form feed clears the window too
  EXPECT_EQ(Trimmed(grid, 9), "");
  EXPECT_EQ(grid.CursorRow(), 1);
}

TEST(ScreenGrid, ControlBytesMoveTheCursor) {
  ScreenGrid grid;
  // The letters stand in columns 5 to 7 with the cursor at 8; two backspaces bring it to 6, so X
  // replaces the b.
  grid.Write("\x1b[4;5Habc\b\bX");
  EXPECT_EQ(Trimmed(grid, 4), "    aXc");  // backspace does not rub out
  grid.Write("\x1b[4;1H\bY\a\nZ");
  EXPECT_EQ(grid.At(4, 1).character, 'Y');  // backspace stops at column 1; BEL shows nothing
  EXPECT_EQ(grid.At(5, 2).character, 'Z');  // a line feed keeps the column
  // Tab stops lie eight columns apart, so from column 1 the tab goes to column 9.
  grid.Write("\r\tT\x01");
  EXPECT_EQ(grid.At(5, 9).character, 'T');
  EXPECT_EQ(grid.At(5, 10).character, 1);  // other control bytes show as their glyphs
}

TEST(ScreenGrid, DirectCellsAndTheGenerationCounter) {
  ScreenGrid grid;
  const uint64_t start = grid.Generation();
  grid.Put(25, 80, Cell{'#', 0xCF});
  grid.Put(26, 1, Cell{'!', 0x07});  // off the screen: ignored
  grid.Put(1, 0, Cell{'!', 0x07});
  EXPECT_EQ(grid.At(25, 80), (Cell{'#', 0xCF}));
  // Reading off the screen gives a default cell rather than failing.
  EXPECT_EQ(grid.At(0, 0), Cell{});
  EXPECT_EQ(grid.CursorRow(), 1);
  const uint64_t after_put = grid.Generation();
  EXPECT_GT(after_put, start);
  (void)grid.At(3, 3);
  grid.Write("");
  // Neither reading a cell nor an empty Write counts as a change.
  EXPECT_EQ(grid.Generation(), after_put);
  grid.Write("q");
  EXPECT_GT(grid.Generation(), after_put);

  grid.ClearAll();
  // ClearAll ignores the window: the # put on row 25 must be gone too.
  for (const Cell& cell : grid.Cells()) EXPECT_EQ(cell, (Cell{' ', 0x07}));
}

TEST(ScreenGrid, AnyByteStreamKeepsTheCursorInTheWindowAndTheStatusLineWhole) {
  std::mt19937 random(99);
  const std::string pieces[] = {"\x1b[", ";", "99999", "0", "H", "J", "K", "m", "A", "B",
                                "C", "D", "\r", "\n", "\b", "\t", "\f", "\x1b", "2", "5"};
  for (int round = 0; round < 40; ++round) {
    ScreenGrid grid;
    FillScreen(grid);
    std::string stream;
    while (stream.size() < 4000) {
      // Two picks in three take a piece that can join with others into a sequence, such as ESC [
      // 99999 ; 5 H; the third is a random byte.
      stream += random() % 3 ? pieces[random() % std::size(pieces)]
                             : std::string(1, static_cast<char>(random()));
    }
    grid.Write(stream);
    EXPECT_GE(grid.CursorRow(), 1);
    EXPECT_LE(grid.CursorRow(), kTextWindowRows);
    EXPECT_GE(grid.CursorColumn(), 1);
    EXPECT_LE(grid.CursorColumn(), kScreenColumns);
    EXPECT_EQ(grid.At(24, 1), (Cell{'S', 0x70}));
    EXPECT_EQ(grid.At(25, 80), (Cell{'T', 0x70}));
  }
}

}  // namespace
}  // namespace door
