#include <gtest/gtest.h>

#include <string>

#include "tests/door/door_fixture.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using DisplayTest = DoorFixture;

std::string E(const std::string& rest) { return "\x1b" + rest; }

TEST_F(DisplayTest, ColourSequenceFollowsThePcColourTables) {
  struct Case {
    int foreground, background;
    const char* prefix;
    const char* suffix;
  } cases[] = {
      {0, 0, "[0;30;", "40m"},  {1, 1, "[0;34;", "44m"},  {4, 4, "[0;31;", "41m"},
      {6, 6, "[0;33;", "43m"},  {7, 7, "[0;37;", "47m"},  {8, 2, "[1;30;", "42m"},
      {12, 3, "[1;31;", "46m"}, {14, 5, "[1;33;", "45m"}, {15, 8, "[1;37;", "40m"},
      {16, -1, "[1;37;", "40m"}, {-3, 0, "[1;37;", "40m"},
  };
  for (const Case& c : cases) {
    const SgrParts parts = door.ColourSequence(c.foreground, c.background);
    EXPECT_EQ(parts.prefix, E(c.prefix)) << c.foreground;
    EXPECT_EQ(parts.suffix, c.suffix) << c.background;
  }
  DoorAccess(door).Call().ColourOn = false;
  EXPECT_EQ(door.ColourSequence(4, 3).prefix, E("[1;37;"));
  EXPECT_EQ(door.ColourSequence(4, 3).suffix, "40m");
}

// The caller gets only what the terminal lacks: at the start of the call a whole position and
// colour; then nothing for a write where the last one ended in its colours.
TEST_F(DisplayTest, PositionsEveryWriteAndClampsTheCursor) {
  door.Print("Hi", {.foreground = 7}, {.row = 5, .column = 1});
  EXPECT_EQ(Sent(), E("[5H") + E("[0;37;40mHi"));
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_column, 3);

  door.Print("x", {.foreground = 7});  // row 0 and column 0 keep the tracked cursor
  EXPECT_EQ(Sent(), "x");

  door.Print("y", {.foreground = 7}, {.row = 30, .column = 100});
  EXPECT_EQ(Sent(), E("[23;80Hy"));
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_column, 80);  // the column stops at 80

  // After column 80 the terminal's cursor is not known: the move goes out whole.
  door.Print("z", {.foreground = 7}, {.row = -4, .column = -9});
  EXPECT_EQ(Sent(), E("[Hz"));
}

TEST_F(DisplayTest, WithoutColourOrAnsiTheCallerGetsThePlainForm) {
  DoorAccess(door).Call().ColourOn = false;
  door.Print("Hello *{World{ !", {.foreground = 14, .background = 1}, {.row = 5, .column = 1},
             {.markup = true});
  EXPECT_EQ(Sent(), E("[5HHello World !"));

  DoorAccess(door).Call().AnsiGraphics = false;
  door.Print("Hello %{World{ !", {.foreground = 14, .background = 1, .blink = true},
             {.row = 5, .column = 1}, {.markup = true});
  EXPECT_EQ(Sent(), "Hello World !");
}

TEST_F(DisplayTest, BlinkingBrightColoursKeepTheirBoldSequence) {
  // The terminal's colours are not known at the start: neither sequence resets, so both go
  // out as they are.
  door.Print("a", {.foreground = 12, .blink = true}, {.row = 1, .column = 1});
  EXPECT_EQ(Sent(), E("[1;31;40m") + E("[5;31;40m") + E("[Ha"));
  // Dark red blinking after the reset the last write ended in: bold is turned off.
  door.Print("a", {.foreground = 4, .blink = true}, {.row = 1, .column = 1});
  EXPECT_EQ(Sent(), "\r" + E("[0;5;31;40ma"));
}

TEST_F(DisplayTest, MarkupHighlightsAWordAndKeepsTheBackground) {
  // Each write starts where the last one began its line, in grey on black; the highlight is
  // the change from grey, and back.
  door.Print("", {.foreground = 7}, {.row = 2, .column = 1});
  Sent();
  struct Case {
    const char* text;
    std::string highlight;
    std::string back;
  } cases[] = {
      {"Hello {World{ !", E("[1;33m"), E("[0;37;40m")},
      {"Hello *{World{ !", E("[33m"), E("[37m")},
      {"Hello %{World{ !", E("[1;5;33m"), E("[0;37;40m")},
      {"Hello %*{World{ !", E("[5;33m"), E("[0;37;40m")},
      {"Hello *%{World{ !", E("[5;33m"), E("[0;37;40m")},
  };
  for (const Case& c : cases) {
    door.Print(c.text, {.foreground = 7}, {.row = 2, .column = 1}, {.markup = true});
    std::string sent = Sent();
    if (sent.rfind(E("[2H") + E("[0;37;40m"), 0) == 0) sent.erase(0, 14);  // the first write
    if (sent.rfind("\r", 0) == 0) sent.erase(0, 1);
    EXPECT_EQ(sent, "Hello " + c.highlight + "World" + c.back + " !") << c.text;
    EXPECT_EQ(DoorAccess(door).Terminal().cursor_column, 14) << c.text;
  }
  // Each code character has its colour; the highlight keeps the caller's background.
  door.Print("@a@^b^|c|}d}~e~`f`", {.foreground = 7, .background = 4}, {.row = 1, .column = 1},
             {.markup = true});
  const std::string sent = Sent();
  for (const char* sequence : {"[1;36;41ma", "[31mb", "[35mc", "[37md", "[34me", "[32mf"}) {
    EXPECT_NE(sent.find(E(sequence)), std::string::npos) << sequence;
  }
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_column, 7);
}

TEST_F(DisplayTest, ACodeWithoutPartnerStaysAnOrdinaryCharacter) {
  door.Print("50{ off", {.foreground = 7}, {.row = 1, .column = 1}, {.markup = true});
  EXPECT_EQ(Sent(), E("[H") + E("[0;37;40m50{ off"));
  door.Print("a{b{c{", {.foreground = 7}, {.row = 1, .column = 1}, {.markup = true});
  EXPECT_EQ(Sent(), "\ra" + E("[1;33mb") + E("[0;37;40mc{"));
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_column, 5);
  // Without Markup the codes are text.
  door.Print("{x{", {.foreground = 7}, {.row = 1, .column = 1});
  EXPECT_EQ(Sent(), "\r{x{");
}

TEST_F(DisplayTest, CentringUsesThePlainLength) {
  struct Case {
    size_t length;
    int column;
  } cases[] = {{27, 26}, {80, 1}, {79, 1}, {78, 1}, {81, 7}, {0, 40}};
  for (const Case& c : cases) {
    DoorAccess(door).Output().ForgetCallerTerminal();  // so that every move goes out whole
    door.Print(std::string(c.length, 'x'), {.foreground = 7}, {.row = 3, .column = 7},
               {.centre = true});
    DoorAccess(door)
        .Output()
        .FlushOutput();  // an empty text only places the cursor, for the next wait
    const std::string sent = Sent();
    const std::string move = c.column == 1 ? E("[3H") : E("[3;" + std::to_string(c.column) + "H");
    EXPECT_EQ(sent.substr(0, move.size()), move) << c.length;
  }
  // Markup characters do not count.
  DoorAccess(door).Output().ForgetCallerTerminal();
  door.Print(" Press (%}ENTER}) to Continue ", {.foreground = 12}, {.row = 23, .column = 1},
             {.centre = true, .markup = true});
  EXPECT_EQ(Sent().substr(0, 8), E("[23;26H"));
}

TEST_F(DisplayTest, BeepCaseFoldAndNewLine) {
  door.Print("MiXed", {.foreground = 7}, {.row = 1, .column = 1},
             {.beep = true, .upper_case = true});
  EXPECT_EQ(Sent(), E("[H") + E("[0;37;40mMIXED") + "\a");
  door.Print("MiXed", {.foreground = 7}, {.row = 1, .column = 1},
             {.new_line = true, .lower_case = true});
  EXPECT_EQ(Sent(), "\rmixed\r\n");
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_row, 2);
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_column, 1);
}

TEST_F(DisplayTest, LocalModeSendsNothing) {
  DoorAccess(door).Call().LocalMode = true;
  door.Print("Hi", {.foreground = 7}, {.row = 1, .column = 1}, {.beep = true, .new_line = true});
  DoorAccess(door).Output().NewLines(2);
  door.ClearScreen(0);
  DoorAccess(door).Output().ClearToEndOfLine(3, 1, 0);
  EXPECT_EQ(Sent(), "");
}

TEST_F(DisplayTest, NewLinesAtTheBottomSendAnExtraLineEnd) {
  door.Print("", {.foreground = 7}, {.row = 22, .column = 5});
  DoorAccess(door).Output().FlushOutput();
  EXPECT_EQ(Sent(), E("[22;5H"));  // a cursor placed for the wait that follows
  DoorAccess(door).Output().NewLines(3);
  // The line ends that may scroll take the colours the door last set (ESC [0m), since the
  // new line is filled with the current background.
  EXPECT_EQ(Sent(), "\r\n\r" + E("[0m") + "\n\r\n\r\n\r\n");
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_row, 23);
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_column, 1);

  DoorAccess(door).Output().NewLines(0);
  DoorAccess(door).Output().NewLines(-2);
  EXPECT_EQ(Sent(), "");
}

TEST_F(DisplayTest, ClearScreenReducesTheColourToABackground) {
  door.Print("x", {.foreground = 7}, {.row = 9, .column = 9});
  Sent();
  door.ClearScreen(0);
  EXPECT_EQ(Sent(), E("[1m") + E("[2J"));  // from grey on black, the write before
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_row, 1);
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_column, 1);
  struct Case {
    int colour;
    const char* suffix;
  } cases[] = {{12, "41m"}, {4, "41m"}, {17, "44m"}, {30, "43m"}, {32, "40m"}, {99, "40m"}};
  for (const Case& c : cases) {
    DoorAccess(door).Output().ForgetCallerTerminal();
    door.ClearScreen(c.colour);
    EXPECT_EQ(Sent(), E("[0;1;37;") + c.suffix + E("[2J")) << c.colour;
  }
  DoorAccess(door).Call().AnsiGraphics = false;
  door.ClearScreen(3);
  EXPECT_EQ(Sent(), "\f");
}

TEST_F(DisplayTest, ClearToEndOfLinePlacesTheCallersCursorThere) {
  door.Print("", {.foreground = 7}, {.row = 4, .column = 10});
  Sent();
  DoorAccess(door).Output().ClearToEndOfLine(7, 3, 2);
  // The caller's cursor goes there and the line takes the background; putting the cursor
  // back where it is costs nothing.
  DoorAccess(door).Output().FlushOutput();
  EXPECT_EQ(Sent(), E("[7;3H") + E("[0;1;37;42m") + E("[0K"));
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_row, 7);
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_column, 3);

  for (auto [row, column] : {std::pair{24, 1}, {0, 1}, {5, 0}, {5, 81}}) {
    DoorAccess(door).Output().ClearToEndOfLine(row, column, 0);
    EXPECT_EQ(Sent(), "") << row << "," << column;
  }
}

TEST_F(DisplayTest, AttributesPackAndUnpack) {
  EXPECT_EQ(PackAttribute(31, 4), 207);
  EXPECT_EQ(PackAttribute(15, 0), 0x0F);
  EXPECT_EQ(PackAttribute(12, 1), 0x1C);
  const Colours blinking = UnpackAttribute(207);
  EXPECT_EQ(blinking.foreground, 31);
  EXPECT_EQ(blinking.background, 4);
  const Colours plain = UnpackAttribute(0x1C);
  EXPECT_EQ(plain.foreground, 12);
  EXPECT_EQ(plain.background, 1);
}

TEST_F(DisplayTest, AHangUpIsDeliveredAfterTheOperationCompletes) {
  int sends = 0;
  fake.line.on_send = [&](std::string_view) {
    if (++sends == 1) fake.line.HangUp();
  };
  // NewLines is several sends; the run ends once, after all of it.
  EXPECT_TRUE(EndsRun([&] { DoorAccess(door).Output().NewLines(3); }));
  EXPECT_EQ(sends, 1);
  EXPECT_EQ(DoorAccess(door).Terminal().cursor_row, 4);
  // Once the run is ending no second event is delivered.
  EXPECT_FALSE(EndsRun([&] { door.Print("x", {.foreground = 7}); }));
}

TEST_F(DisplayTest, AnEndingSignalIsDeliveredAfterOutput) {
  fake.waiter.RaiseSignal();
  EXPECT_TRUE(EndsRun([&] { door.Print("x", {.foreground = 7}); }));
}

}  // namespace
}  // namespace door
