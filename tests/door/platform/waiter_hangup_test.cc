// The real waiter and a hang-up that looking for input finds.
#include <gtest/gtest.h>

#include <chrono>

#include "door/platform/fake_console.h"
#include "door/platform/posix_clock.h"
#include "door/platform/posix_waiter.h"

namespace door {
namespace {

// A line whose caller has just hung up: the hang-up shows only once the line is read, as on
// a pseudo-terminal whose other side closed a moment ago. Once lost, it has nothing to watch.
class LineThatFindsTheHangUpWhenRead : public CallerLine {
 public:
  LineOpened OpenLine(const OpenRequest&) override { return {}; }
  void CloseLine() override {}
  void PurgeInput() override {}
  bool ByteWaiting() override {
    lost_ = true;
    return false;
  }
  uint8_t ReadByte() override { return 0; }
  void Send(std::string_view) override {}
  bool CarrierGone() override { return lost_; }
  int WaitDescriptor() const override { return lost_ ? -1 : 0; }
  void Pump() override { lost_ = true; }

 private:
  bool lost_ = false;
};

TEST(PosixWaiterHangUp, AHangUpFoundWhileLookingForInputEndsTheWaitAtOnce) {
  PosixClock clock;
  LineThatFindsTheHangUpWhenRead line;
  FakeConsole console;
  PosixWaiter waiter(clock, line, console);
  // Were the hang-up missed, the wait would sleep on until this deadline.
  const TimePoint start = clock.Monotonic();
  const auto reason = waiter.WaitUntil(start + std::chrono::seconds(10), true);
  EXPECT_EQ(reason, WakeReason::kCarrierLost);
  EXPECT_LT(clock.Monotonic() - start, std::chrono::seconds(1));
}

}  // namespace
}  // namespace door
