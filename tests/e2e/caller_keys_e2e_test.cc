// The keys of a caller's terminal through the real program, on each kind of line: function
// and cursor keys choose nothing at the menu, and DEL and the arrows in an answer leave only
// what was typed.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/support/door_process.h"
#include "tests/e2e/support/game_caller.h"
#include "tests/e2e/support/node_folder.h"

namespace vr::e2e {
namespace {

class CallerKeys : public ::testing::TestWithParam<CallerLine> {};

TEST_P(CallerKeys, FunctionKeysChooseNothingAndDelCorrectsAnAnswer) {
  NodeFolder node;
  if (GetParam() == CallerLine::kDoor32Socket) {
    node.PutDoor32OnHandle3();
  } else {
    node.PutConfig("DOOR.SYS");
    node.PutDoorSys({"Ada Lovelace", true, 60});
  }
  StartOptions options;
  options.line = GetParam();
  DoorProcess door(node, options);
  GameCaller ada(door);
  ASSERT_TRUE(ada.PassTitle());
  ASSERT_TRUE(ada.AtMenu());
  // F1 as xterm and PuTTY send it, Home, Up, Page Down, then I: the instructions, not play
  // (the P of ESC O P) nor the high scores (the H of ESC [ H).
  door.Type("\x1bOP\x1b[11~\x1b[H\x1b[A\x1b[6~I");
  ASSERT_TRUE(door.WaitForText("I n s t r u c t i o n s")) << door.ScreenText();
  ASSERT_TRUE(door.WaitForTextOnRow(23, "(E) to Exit")) << door.ScreenText();
  door.Type("E");
  ASSERT_TRUE(ada.Choose('P'));
  ASSERT_TRUE(ada.AtQuestion(1, 1));
  const std::string answer = ada.AnswerOnBoard();
  // A slip rubbed out with DEL, the cursor keys pressed on the way: right on the first try.
  door.Type(answer.substr(0, answer.size() - 1) + "#\x7f\x1b[D\x1b[C\x1bOD" + answer.back() + "\r");
  ASSERT_TRUE(ada.AtQuestion(2, 1)) << door.ScreenText();
  EXPECT_EQ(ada.Gold(), 1000);
  door.Type("QUIT\r");
  ASSERT_TRUE(door.WaitForTextOnRow(23, "Press (ENTER) to Continue")) << door.ScreenText();
  door.Type("\r");
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
}

INSTANTIATE_TEST_SUITE_P(EveryLine, CallerKeys,
                         ::testing::Values(CallerLine::kPseudoTerminal, CallerLine::kSocket,
                                           CallerLine::kDoor32Socket));

}  // namespace
}  // namespace vr::e2e
