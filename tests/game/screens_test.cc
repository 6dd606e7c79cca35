// The fixed screens: the caller's terminal and the sysop's screen show the same cells, and the
// board leaves every field the game writes blank.
#include <gtest/gtest.h>

#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "door/screen/cp437.h"
#include "game/screens/screens.h"
#include "tests/support/vterm_screen.h"
#include "tests/support/door_access.h"

namespace game {
namespace {

// The caller's PC terminal shows the heart and the diamond (bytes 3 and 4) as glyphs, where
// a terminal of today would take them for control bytes.
std::string AsPcTerminalShowsIt(std::string_view sent) {
  std::string utf8;
  for (char c : sent) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == 3 || byte == 4) {
      door::AppendUtf8(door::Cp437ToUnicode(byte), utf8);
    } else {
      utf8 += door::Cp437ToUtf8(std::string_view(&c, 1), true);
    }
  }
  return utf8;
}

class ScreensTest : public ::testing::Test {
 protected:
  ScreensTest() {
    door::DoorAccess(door).Call().AnsiGraphics = true;
    door::DoorAccess(door).Call().ColourOn = true;
    door::DoorAccess(door).Call().LocalMode = false;
    door::DoorAccess(door).Call().LocalDisplay = true;
  }
  door::FakePlatform fake;
  door::Door door{fake.Get()};
};

// Each screen, from the start of a call, goes out in one write, and in no more bytes than
// these: what its cells need once the terminal's place and colours are followed (they were
// 1,892 / 2,890 / 2,576 / 870 / 1,327 / 1,220 with every write in its full form; the title's
// hearts and diamonds each bring a look-alike and a place of their own).
TEST_F(ScreensTest, TheCallersTerminalAndTheLocalScreenShowTheSameCells) {
  struct Screen {
    const char* name;
    void (*draw)(door::Face&);
    size_t most_bytes;
  } screens[] = {{"title", DrawTitleScreen, 1640},        {"menu", DrawMainMenu, 2209},
                 {"board", DrawGameBoard, 2253},          {"queens list", DrawQueensListFrame, 808},
                 {"wizard box", DrawWizardBox, 1205},     {"exit", ShowExitScreen, 1038}};
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    door::FakePlatform platform;
    door::Door kit(platform.Get());
    door::DoorAccess(kit).Call() = door::DoorAccess(door).Call();
    kit.ClearScreen(0);
    screen.draw(kit);
    door::DoorAccess(kit).Output().FlushOutput();  // the wait after a screen
    EXPECT_LE(platform.line.Sent().size(), screen.most_bytes);
    EXPECT_EQ(platform.line.WriteCount(), 1);
    door::test::VtermScreen terminal(door::kScreenRows, door::kScreenColumns,
                                     door::test::VtermScreen::Encoding::kUtf8);
    terminal.Feed(AsPcTerminalShowsIt(platform.line.Sent()));
    int painted = 0;
    for (int row = 1; row <= 23; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const door::Cell local = door::DoorAccess(kit).LocalScreen().At(row, column);
        const door::Cell remote = terminal.At(row, column);
        ASSERT_EQ(local.character, remote.character) << "row " << row << " column " << column;
        // A blank shows no foreground, so only its background must agree.
        const uint8_t mask = local.character == ' ' ? 0x70 : 0xFF;
        ASSERT_EQ(local.attribute & mask, remote.attribute & mask)
            << "row " << row << " column " << column;
        if (local.character != ' ' || local.attribute != 0x07) ++painted;
      }
    }
    EXPECT_GT(painted, 40);
  }
}

// A BBS that decodes the door's CP437 for a UTF-8 caller (ENiGMA's default entry) makes the
// bytes below 32 control bytes, which her terminal does not show. The title's hearts and
// diamonds then show their look-alikes, in their colours, and not a cell of the crown moves.
TEST_F(ScreensTest, TheTitleIsWholeWhereTheHeartsAndDiamondsAreControlBytes) {
  door.ClearScreen(0);
  DrawTitleScreen(door);
  door::DoorAccess(door).Output().FlushOutput();
  door::test::VtermScreen terminal;  // CP437 in, the bytes below 32 kept as controls
  terminal.Feed(fake.line.Sent());
  int look_alikes = 0;
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const door::Cell local = door::DoorAccess(door).LocalScreen().At(row, column);
      door::Cell expected = local;
      if (local.character == 3) expected.character = 'v';
      if (local.character == 4) expected.character = 0xFE;
      look_alikes += expected.character != local.character;
      const door::Cell remote = terminal.At(row, column);
      const uint8_t mask = local.character == ' ' ? 0x70 : 0xFF;
      ASSERT_EQ(expected.character, remote.character) << "row " << row << " column " << column;
      ASSERT_EQ(expected.attribute & mask, remote.attribute & mask)
          << "row " << row << " column " << column;
    }
  }
  EXPECT_EQ(look_alikes, 6);  // four hearts, two diamonds
}

TEST_F(ScreensTest, TheBoardLeavesEveryFieldBlankOnGrey) {
  door.ClearScreen(0);
  DrawGameBoard(door);
  struct Field {
    const char* name;
    int row, column, width, background;
  } fields[] = {
      {"player", 3, 17, 30, 7},     {"gold", 3, 63, 8, 7},        {"level", 4, 17, 10, 7},
      {"question number", 4, 37, 3, 7}, {"try", 4, 46, 2, 7},     {"experience", 4, 63, 8, 7},
      {"question", 6, 17, 58, 7},   {"hint", 9, 17, 58, 7},       {"answer", 12, 17, 58, 7},
      {"wizard 18", 18, 24, 50, 0}, {"wizard 19", 19, 24, 50, 0}, {"wizard 20", 20, 24, 50, 0},
      {"wizard 21", 21, 24, 50, 0},
  };
  for (const Field& field : fields) {
    for (int column = field.column; column < field.column + field.width; ++column) {
      const door::Cell cell = door::DoorAccess(door).LocalScreen().At(field.row, column);
      EXPECT_EQ(cell.character, ' ') << field.name << " column " << column;
      EXPECT_EQ(cell.attribute >> 4, field.background) << field.name << " column " << column;
    }
  }
  // The labels in front of them.
  auto text = [this](int row, int column, int length) {
    return door::DoorAccess(door).LocalScreen().RowText(row).substr(static_cast<size_t>(column - 1),
                                                  static_cast<size_t>(length));
  };
  EXPECT_EQ(text(3, 9, 7), "Player:");
  EXPECT_EQ(text(4, 28, 9), "Question:");
  EXPECT_EQ(text(4, 41, 5), "Turn:");
  EXPECT_EQ(text(9, 7, 9), "Hint....:");
  EXPECT_EQ(text(1, 28, 25), "V i r e l a n t h o r n e");
  EXPECT_EQ(text(23, 62, 18), "Type QUIT to exit.");
}

}  // namespace
}  // namespace game
