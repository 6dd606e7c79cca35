// What a caller's line can make the door send: a flood of keys at the menu or the answer
// field, or a line that echoes the door's own output back to it, provokes a bounded output.
#include "tests/game/play_fixture.h"
#include "tests/support/game_access.h"

namespace game {
namespace {

using testing::PlayTest;

class CallerFloodsTest : public PlayTest {
 protected:
  // The bytes sent from the moment the step types to the next wait for the caller.
  void FloodAt(Prompt prompt, std::string flood, size_t* sent_for_it) {
    Step(prompt, [this, flood = std::move(flood), sent_for_it] {
      *sent_for_it = fake.line.Sent().size();
      return flood;
    });
    Inspect([this, sent_for_it] { *sent_for_it = fake.line.Sent().size() - *sent_for_it; });
  }
  static std::string Repeated(std::string_view piece, size_t bytes) {
    std::string flood;
    while (flood.size() < bytes) flood += piece;
    return flood;
  }
};

// Keys that are not on the menu, Enter among them, cost one beep for the whole flood.
TEST_F(CallerFloodsTest, KeysOffTheMenuCostOneBeepForTheWholeFlood) {
  StartAtMenu();
  size_t sent = 0;
  FloodAt(Prompt::kMenu, Repeated("Az9 \r\n\x1b[A", 1 << 20), &sent);
  Quit();
  Run();
  EXPECT_LT(sent, 64u);
}

// Filling the answer and rubbing out again costs the echo and the rub-out, fewer bytes than the
// flood brings; the answer typed is what was left.
TEST_F(CallerFloodsTest, RubOutsAtTheAnswerCostNoMoreThanTheyBring) {
  UseOneQuestionEverywhere("What rises over the sea at night?", "Blue Moon");
  StartAtMenu();
  Menu('P');
  size_t sent = 0;
  const std::string flood = Repeated("AB\b", 3 << 15);
  FloodAt(Prompt::kAnswer, flood, &sent);
  Type(std::string(9, '\b') + "QUIT");
  PressEnter();
  Run();
  EXPECT_LE(sent, flood.size() * 4 / 3 + 100);
  EXPECT_EQ(DayOf(game).try_number, 1);  // no Enter in the flood: nothing was tried
}

// A line that sends everything back: the door's own output, taken as keys, never makes it send
// more and more. It plays what the echo types, then waits at the menu until the caller is timed
// out; the whole call stays small.
TEST_F(CallerFloodsTest, ALineThatEchoesTheDoorsOutputBackProvokesABoundedOutput) {
  constexpr size_t kMost = 512 * 1024;
  bool echoing = false;  // from the title's Enter on
  fake.line.on_send = [this, &echoing](std::string_view sent) {
    if (sent.find("\x1b[6n") != std::string_view::npos) fake.line.Receive("\x1b[1;1R");
    if (!echoing) return;
    if (fake.line.Sent().size() > 4 * kMost) {
      fake.line.HangUp();  // the output grows without end: stop it
      return;
    }
    fake.line.Receive(sent);
  };
  Step(Prompt::kPressEnter, [&echoing] {
    echoing = true;
    return std::string("\r");
  });
  Run();
  EXPECT_LT(fake.line.Sent().size(), kMost);
  EXPECT_TRUE(Sent("Keyboard timeout after 5.0 minutes . . ."));
}

}  // namespace
}  // namespace game
