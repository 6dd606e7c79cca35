// What a caller sees and what her keys cost, on the real program over a pseudo-terminal and a
// socket: floods at the menu and the answer bounded, keys typed in a pause dropped, the notice
// of a time limit left to be read, a rub-out in the field's colours, a redraw on Ctrl-L, and
// the title whole on a terminal that takes the low CP437 bytes for controls.
#include <gtest/gtest.h>

#include <string>

#include "door/screen/cp437.h"
#include "tests/e2e/support/door_process.h"
#include "tests/e2e/support/game_caller.h"
#include "tests/e2e/support/node_folder.h"
#include "tests/support/vterm_screen.h"

namespace vr::e2e {
namespace {

class CallerScreen : public ::testing::TestWithParam<CallerLine> {
 protected:
  CallerScreen() {
    node_.PutConfig("DOOR.SYS");
    node_.PutDoorSys({"Ada Lovelace", true, 60});
  }
  StartOptions Options() const { return {.line = GetParam()}; }

  // Types a flood in pieces, reading what comes back between them, so that neither side's
  // buffers fill while the other waits.
  static void TypeFlood(DoorProcess& door, const std::string& flood) {
    for (size_t at = 0; at < flood.size(); at += 512) {
      door.Type(std::string_view(flood).substr(at, 512));
      door.WaitFor([] { return false; }, Bound(1));
    }
  }
  static std::string Repeated(std::string_view piece, size_t bytes) {
    std::string flood;
    while (flood.size() < bytes) flood += piece;
    return flood;
  }

  NodeFolder node_;
};

// Keys that are not on the menu, Enter and line ends among them, get no line of output each:
// the program answers the whole flood with less than the exit screen that follows it.
TEST_P(CallerScreen, AFloodAtTheMenuIsAnsweredWithABeep) {
  DoorProcess door(node_, Options());
  GameCaller ada(door);
  ASSERT_TRUE(ada.PassTitle());
  ASSERT_TRUE(ada.AtMenu());
  const size_t before = door.Received().size();
  TypeFlood(door, Repeated("Az9 \r\n", 32 * 1024));
  door.Type("Q");
  ASSERT_TRUE(door.WaitForText("Thank you for playing!")) << door.ScreenText();
  EXPECT_LT(door.Received().size() - before, 6000u);  // the exit screen, a beep
  door.Type("\r");
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
}

// Filling the answer and rubbing out again and again costs the echo and the rub-out of each
// key, never more than the flood brings, and a rub-out leaves the field grey.
TEST_P(CallerScreen, RubOutsAtTheAnswerCostWhatTheyShowAndKeepTheFieldGrey) {
  DoorProcess door(node_, Options());
  GameCaller ada(door);
  ASSERT_TRUE(ada.PassTitle());
  ASSERT_TRUE(ada.Choose('P'));
  ASSERT_TRUE(ada.AtQuestion(1, 1));
  const size_t before = door.Received().size();
  const std::string flood = Repeated("AB\b", 30 * 1024);
  TypeFlood(door, flood);
  door.Type(std::string(60, '\b') + "ab");
  ASSERT_TRUE(door.WaitForCursor(12, 19)) << door.ScreenText();
  EXPECT_LE(door.Received().size() - before, flood.size() * 4 / 3 + 1000);
  for (int column = 19; column <= 30; ++column) {
    EXPECT_EQ(door.Screen().At(12, column).attribute & 0x70, 0x70) << "column " << column;
  }
  door.Type(std::string(2, '\b'));
  ASSERT_TRUE(door.WaitForCursor(12, 17)) << door.ScreenText();
  for (int column = 17; column <= 30; ++column) {
    EXPECT_EQ(door.Screen().At(12, column), (door::Cell{' ', 0x70})) << "column " << column;
  }
  door.HangUp();
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
}

// Keys typed while "Correct!" is shown were meant for no question: the next one is asked at its
// first try, and its right answer pays the first try's 1,000 gold.
TEST_P(CallerScreen, KeysTypedInThePauseAfterARightAnswerAreDropped) {
  DoorProcess door(node_, Options());
  GameCaller ada(door);
  ASSERT_TRUE(ada.PassTitle());
  ASSERT_TRUE(ada.Choose('P'));
  ASSERT_TRUE(ada.AtQuestion(1, 1));
  const int gold = ada.Gold();
  door.Type(ada.AnswerOnBoard() + "\r");
  ASSERT_TRUE(door.WaitForTextOnRow(18, "Correct!")) << door.ScreenText();
  door.Type("zzzz\r");
  ASSERT_TRUE(ada.AtQuestion(2, 1));
  door.Type(ada.AnswerOnBoard() + "\r");
  ASSERT_TRUE(ada.AtQuestion(3, 1));
  EXPECT_EQ(ada.Gold(), gold + 2000);
  door.HangUp();
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
}

// A caller whose time is up is told so on a screen of its own, with the farewell below it.
TEST_P(CallerScreen, TheTimeUsedUpIsToldOnAScreenOfItsOwn) {
  node_.PutDoorSys({"Ada Lovelace", true, 1});
  DoorProcess door(node_, Options());
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
  EXPECT_NE(door.Row(10).find("Sorry, but your time has expired!"), std::string::npos)
      << door.ScreenText();
  EXPECT_NE(door.ScreenText().find("Thank you for using"), std::string::npos) << door.ScreenText();
  for (int row = 1; row <= 9; ++row) EXPECT_EQ(door.Row(row), std::string(80, ' ')) << row;
}

// Ctrl-L gives the whole screen again: a terminal that saw nothing before it shows what the
// caller's does, the cursor back in the menu's brackets.
TEST_P(CallerScreen, CtrlLPaintsTheWholeScreenAgain) {
  DoorProcess door(node_, Options());
  GameCaller ada(door);
  ASSERT_TRUE(ada.PassTitle());
  ASSERT_TRUE(ada.AtMenu());
  const size_t before = door.Received().size();
  door.Type("\x0c");
  ASSERT_TRUE(door.WaitFor([&] {
    if (door.Received().size() <= before) return false;
    door::test::VtermScreen fresh;
    fresh.Feed(std::string_view(door.Received()).substr(before));
    return fresh.RowText(17) == door.Row(17) && fresh.CursorRow() == 17 &&
           fresh.CursorColumn() == 51;
  })) << door.ScreenText();
  door::test::VtermScreen fresh;
  fresh.Feed(std::string_view(door.Received()).substr(before));
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(fresh.At(row, column), door.Screen().At(row, column))
          << "row " << row << " column " << column;
    }
  }
  ASSERT_TRUE(ada.QuitFromMenu());
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
}

// The title's hearts and diamonds, bytes 3 and 4: a PC terminal shows them; a terminal behind a
// BBS that decodes CP437 for UTF-8 (ENiGMA's default entry) takes them for control bytes and
// shows their look-alikes, and not a cell of the crown moves.
TEST_P(CallerScreen, TheTitleIsWholeOnAPcTerminalAndWhereLowBytesAreControls) {
  DoorProcess door(node_, Options());
  ASSERT_TRUE(door.WaitForTextOnRow(23, "Press (ENTER) to Continue")) << door.ScreenText();
  // The test's own terminal is the UTF-8 caller behind the BBS.
  const door::test::VtermScreen& decoded = door.Screen();
  std::string pc_terminal;
  for (char c : door.Received()) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == 3 || byte == 4) {
      door::AppendUtf8(door::Cp437ToUnicode(byte), pc_terminal);
    } else {
      pc_terminal += door::Cp437ToUtf8(std::string_view(&c, 1), true);
    }
  }
  door::test::VtermScreen pc(door::kScreenRows, door::kScreenColumns,
                             door::test::VtermScreen::Encoding::kUtf8);
  pc.Feed(pc_terminal);
  struct Glyph {
    int row, column;
    uint8_t shown, look_alike;
  } glyphs[] = {{13, 29, 4, 0xFE}, {13, 52, 4, 0xFE}, {14, 23, 3, 'v'},
                {14, 24, 3, 'v'},  {14, 57, 3, 'v'},  {14, 58, 3, 'v'}};
  for (const Glyph& g : glyphs) {
    EXPECT_EQ(pc.At(g.row, g.column).character, g.shown) << g.row << "," << g.column;
    EXPECT_EQ(decoded.At(g.row, g.column).character, g.look_alike) << g.row << "," << g.column;
  }
  for (int row = 1; row <= 16; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const door::Cell a = pc.At(row, column), b = decoded.At(row, column);
      if (a.character == 3 || a.character == 4) continue;
      ASSERT_EQ(a, b) << "row " << row << " column " << column;
    }
  }
  door.HangUp();
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
}

INSTANTIATE_TEST_SUITE_P(OnEachLine, CallerScreen,
                         ::testing::Values(CallerLine::kPseudoTerminal, CallerLine::kSocket),
                         [](const ::testing::TestParamInfo<CallerLine>& line) {
                           return line.param == CallerLine::kSocket ? "Socket" : "Pty";
                         });

}  // namespace
}  // namespace vr::e2e
