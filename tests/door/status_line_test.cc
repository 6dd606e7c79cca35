// The sysop's status line and key help: every field at its column, in its colours.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/door/sysop_fixture.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

// An 80-column row of blanks with texts placed at their columns.
std::string Placed(const std::vector<std::pair<int, std::string>>& fields) {
  std::string row(80, ' ');
  for (const auto& [column, text] : fields) row.replace(column - 1, text.size(), text);
  return row.substr(0, 80);
}

using StatusLineTest = SysopFixture;

TEST_F(StatusLineTest, EveryFieldAtItsColumn) {
  DoorAccess(door_).Console().DrawStatusLine();
  EXPECT_EQ(Row(24), Placed({{1, "1 (38400E) JOHN DOE"},
                             {26, "Virelanthorne  Version 3.2"},
                             {71, " 25"},
                             {75, "14:05"}}));
  EXPECT_EQ(Row(25), Placed({{1, "G"},
                             {3, "(12-20-26)  "},
                             {15, "Sec(0)=110"},
                             {27, "Times On=1,234  Up:Dn=5:17"},
                             {60, "HOME=Help"},
                             {71, " 60"},
                             {75, "14:30"}}));
  EXPECT_EQ(AttributeAt(24, 1), 0x4E);  // the node in yellow on red, with its blank
  EXPECT_EQ(AttributeAt(24, 2), 0x4E);
  for (int column : {3, 40, 80}) {
    EXPECT_EQ(AttributeAt(24, column), 0x70) << column;  // the rest black on grey
    EXPECT_EQ(AttributeAt(25, column), 0x70) << column;
  }
  // The sysop's terminal shows it, with the cursor back where the caller's is.
  EXPECT_EQ(Shown(24), Row(24));
  EXPECT_EQ(Shown(25), Row(25));
  EXPECT_TRUE(DoorAccess(door_).LocalScreen().CursorVisible());
  EXPECT_EQ(DoorAccess(door_).LocalScreen().Attribute(), 0x0F);
}

TEST_F(StatusLineTest, NumbersTakeTheirFormats) {
  struct Case {
    int times_on;
    const char* times_on_text;
  };
  for (const Case& c : {Case{5, "Times On= 5   Up"}, Case{42, "Times On=42  Up"},
                        Case{999, "Times On=999  Up"}, Case{1000, "Times On=1,000  Up"},
                        Case{32767, "Times On=32,767  Up"}}) {
    DoorAccess(door_).Call().TimesOn = static_cast<int16_t>(c.times_on);
    DoorAccess(door_).Console().DrawStatusLine();
    EXPECT_EQ(Text(25, 27, std::string(c.times_on_text).size()), c.times_on_text);
  }
  // Minutes take three places at column 71, or four from column 70.
  DoorAccess(door_).Call().MinutesAllowed = 999;
  DoorAccess(door_).Call().LogonMinute = 14 * 60 + 30 - 1000 + 1440;  // 1000 minutes before 14:30
  DoorAccess(door_).Console().DrawStatusLine();
  EXPECT_EQ(Text(24, 69, 5), " 1000");
  EXPECT_EQ(Text(25, 69, 5), "  999");
  DoorAccess(door_).Call().MinutesAllowed = 1000;
  DoorAccess(door_).Call().LogonMinute = 14 * 60 + 29;
  DoorAccess(door_).Console().DrawStatusLine();
  EXPECT_EQ(Text(24, 69, 5), "    1");
  EXPECT_EQ(Text(25, 69, 5), " 1000");
}

TEST_F(StatusLineTest, ShowsTheCallsKindAndFlags) {
  DoorAccess(door_).Call().AnsiGraphics = false;
  DoorAccess(door_).Call().NodeNumber = 12;
  DoorAccess(door_).Call().LocalMode = true;  // no error correction shown for a local call
  DoorAccess(door_).Console().DrawStatusLine();
  EXPECT_EQ(Text(24, 1, 10), "12(38400) ");
  EXPECT_EQ(AttributeAt(24, 3), 0x70);
  EXPECT_EQ(Text(25, 1, 1), "A");
}

TEST_F(StatusLineTest, TitleStartsTwoBlanksAfterALongName) {
  struct Case {
    std::string name;
    int title_column;
  };
  // The name text starts at column 3 with "(38400E) " (9 bytes); the title is 26 bytes,
  // centred at column 26.
  for (const Case& c : {Case{"ABCDEFGHIJKLMN", 26},            // ends at column 25
                        Case{"ABCDEFGHIJKLMNO", 29},           // ends at 26: two blanks, then 29
                        Case{"A VERY LONG CALLER NAME", 37}}) {
    DoorAccess(door_).Call().UserName = c.name;
    DoorAccess(door_).Console().DrawStatusLine();
    EXPECT_EQ(Text(24, 12, c.name.size()), c.name);
    EXPECT_EQ(Text(24, c.title_column, 26), "Virelanthorne  Version 3.2") << c.name;
    if (c.title_column > 26) {
      EXPECT_EQ(Text(24, c.title_column - 2, 2), "  ");
    }
  }
  // Past column 80 the title is cut off, and the time fields still stand at their columns.
  DoorAccess(door_).Call().UserName = std::string(50, 'N');
  DoorAccess(door_).Console().DrawStatusLine();
  EXPECT_EQ(Text(24, 64, 7), "Virelan");
  EXPECT_EQ(Text(24, 71, 3), " 25");
  EXPECT_EQ(Text(24, 75, 5), "14:05");
}

TEST_F(StatusLineTest, NothingIsDrawnWithTheDisplayOff) {
  DoorAccess(door_).Call().LocalDisplay = false;
  DoorAccess(door_).Console().DrawStatusLine();
  EXPECT_EQ(Row(24), std::string(80, ' '));
  EXPECT_EQ(DoorAccess(door_).Call().MinutesLeft, 60);  // the time fields are still computed
}

TEST_F(StatusLineTest, HelpShowsBothLegendsAndTheSwitches) {
  DoorAccess(door_).Console().ToggleSysopHelp();
  EXPECT_TRUE(DoorAccess(door_).Console().HelpShown());
  EXPECT_EQ(Row(24), Placed({{1, "1  \x18 = Add Time     \x19 = Subtract Time     "
                                 "\x1a = Add Level     \x1b = Subtract Level "}}));
  EXPECT_EQ(Row(25),
            Placed({{1, "  F3=Print[N]  F4=Page[N]  F5=Shell  F7=Alarm[N]  F8=Dump  F9=Display  "
                        "F10=Chat"}}));
  EXPECT_EQ(AttributeAt(24, 1), 0x4E);
  EXPECT_EQ(Shown(24), Row(24));

  DoorAccess(door_).Console().ToggleSysopHelp();  // back to the status line
  EXPECT_FALSE(DoorAccess(door_).Console().HelpShown());
  EXPECT_EQ(Text(25, 60, 9), "HOME=Help");

  DoorAccess(door_).Call().BbsKind = kBbsPcboardSys;
  DoorAccess(door_).Call().PageBell = true;
  DoorAccess(door_).Console().ToggleSysopHelp();
  EXPECT_EQ(Row(24), Placed({{1, "1 ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   "
                                 "\x1a = Level+   \x1b = Level-"}}));
  EXPECT_EQ(Text(25, 11, 3), "[N]");
  EXPECT_EQ(Text(25, 23, 3), "[Y]");
  EXPECT_EQ(Text(25, 46, 3), "[N]");
}

}  // namespace
}  // namespace door
