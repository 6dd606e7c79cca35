// The sysop's terminal resized during a call: too small, it shows a notice in place of the
// local screen; large enough again, it shows the screen whole, status line and all.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "door/sysop_screen.h"
#include "tests/door/sysop_fixture.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using LocalResizeTest = SysopFixture;

TEST_F(LocalResizeTest, ATooSmallTerminalShowsTheNoticeUntilItIsLargeEnoughAgain) {
  DoorAccess(door_).Console().DrawStatusLine();
  door_.Print("Which star is the North Star?", {.foreground = 7}, {.row = 6, .column = 1});
  std::optional<std::string> notice_while_small, notice_after_typing;
  int presents_while_small = 0;

  // The sysop narrows the window, the caller types on, and the sysop widens it again.
  fake_.waiter.WhenWaiting([&] {
    presents_while_small = fake_.console.PresentCount();
    fake_.console.Resize(70, 20);
  });
  fake_.waiter.WhenWaiting([&] { notice_while_small = fake_.console.Notice(); });
  fake_.waiter.CallerTypes("Pol");
  fake_.waiter.WhenWaiting([&] {
    notice_after_typing = fake_.console.Notice();
    presents_while_small = fake_.console.PresentCount() - presents_while_small;
    fake_.console.Resize(100, 30);
  });
  fake_.waiter.CallerTypes("aris\r");
  const InputResult typed = door_.Input({.max_length = 20,
                                         .style = {.foreground = 15},
                                         .prompt_style = {.foreground = 7},
                                         .place = {.row = 8, .column = 1}});

  const std::string kNotice =
      "This terminal has 70 columns and 20 rows; the local screen needs at least 80 x 25. "
      "Make the window larger.";
  EXPECT_EQ(notice_while_small, kNotice);
  EXPECT_EQ(notice_after_typing, kNotice);  // output goes on; the notice stays
  EXPECT_EQ(presents_while_small, 0);       // nothing of the screen is drawn meanwhile
  EXPECT_EQ(typed.text, "Polaris");

  // Large enough again: the screen as the kit kept it, with what was typed meanwhile, drawn
  // when the output goes out.
  DoorAccess(door_).Output().FlushOutput();
  EXPECT_FALSE(fake_.console.Notice().has_value());
  ASSERT_TRUE(fake_.console.Shown().has_value());
  for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(Shown(row), Row(row)) << row;
  EXPECT_EQ(Shown(8).substr(0, 7), "Polaris");
  EXPECT_EQ(Shown(25).substr(59, 9), "HOME=Help");
}

TEST_F(LocalResizeTest, ANarrowOrAShortTerminalIsTooSmallAndALargerOneIsNot) {
  struct Case {
    int columns, rows;
    bool notice;
  };
  for (const Case& c : {Case{79, 25, true}, Case{80, 24, true}, Case{80, 25, false},
                        Case{132, 50, false}}) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    fake_.console.Resize(c.columns, c.rows);
    door_.Print("x", {.foreground = 7}, {.row = 1, .column = 1});
    DoorAccess(door_).Output().FlushOutput();
    EXPECT_EQ(fake_.console.Notice().has_value(), c.notice);
  }
  // With the display off, the blanked screen is not drawn onto a small terminal either.
  fake_.console.Resize(40, 10);
  DoorAccess(door_).Call().LocalDisplay = false;
  const int presents = fake_.console.PresentCount();
  ShowBlankScreen(fake_.console);
  EXPECT_EQ(fake_.console.PresentCount(), presents);
  EXPECT_EQ(fake_.console.Notice()->substr(0, 41), "This terminal has 40 columns and 10 rows;");
}

}  // namespace
}  // namespace door
