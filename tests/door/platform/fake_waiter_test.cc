// A wait the fakes could never end is a failure at once, naming the wait, never a hang until
// the test runner's limit.
#include <gtest/gtest.h>

#include <string>

#include "door/platform/fake_clock.h"
#include "door/platform/fake_console.h"
#include "door/platform/fake_line.h"
#include "door/platform/fake_waiter.h"

namespace door {
namespace {

struct Fakes {
  FakeClock clock;
  FakeLine line{clock};
  FakeConsole console;
  FakeWaiter waiter{clock, line, console};
};

TEST(FakeWaiter, AWaitWithNoDeadlineAndNothingScriptedIsReportedNamingIt) {
  Fakes fakes;
  std::string stalled;
  fakes.waiter.on_stall = [&](const std::string& what) { stalled = what; };
  // Something due on the line, or a script step, ends the same wait as it would in a call.
  fakes.line.ReceiveAt(fakes.clock.Monotonic() + std::chrono::seconds(5), "x");
  EXPECT_EQ(fakes.waiter.WaitUntil(TimePoint::max(), true), WakeReason::kInput);
  fakes.line.ReadByte();
  fakes.waiter.CallerTypes("y");
  EXPECT_EQ(fakes.waiter.WaitUntil(TimePoint::max(), true), WakeReason::kInput);
  fakes.line.ReadByte();
  EXPECT_EQ(stalled, "");

  // Nothing more: the wait would never end. It is reported, and ends as a hang-up would.
  EXPECT_EQ(fakes.waiter.WaitUntil(TimePoint::max(), true), WakeReason::kCarrierLost);
  EXPECT_NE(stalled.find("wait 3, for input, from "), std::string::npos) << stalled;
  EXPECT_NE(stalled.find("fake_waiter_test.cc:"), std::string::npos) << stalled;
  EXPECT_NE(stalled.find("no deadline"), std::string::npos) << stalled;

  // A pause waits for no input, so a scripted key cannot end it either.
  stalled.clear();
  fakes.waiter.CallerTypes("z");
  EXPECT_EQ(fakes.waiter.WaitUntil(TimePoint::max(), false), WakeReason::kCarrierLost);
  EXPECT_NE(stalled.find("wait 4, a pause, from "), std::string::npos) << stalled;
}

TEST(FakeWaiterDeathTest, UnhandledTheStalledWaitStopsTheTestWithItsName) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        Fakes fakes;
        fakes.waiter.WaitUntil(TimePoint::max(), true);
      },
      "FakeWaiter: wait 1, for input, from .*fake_waiter_test.cc:[0-9]+.*no deadline");
}

}  // namespace
}  // namespace door
