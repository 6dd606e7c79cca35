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
class LineThatFindsTheHangUpWhenRead : public SerialDriver {
 public:
  LineOpened SerialOpen(const OpenRequest&) override { return {}; }
  void SerialClose() override {}
  void SerialPurgeInput() override {}
  bool SerialCharWaiting() override {
    lost_ = true;
    return false;
  }
  uint8_t SerialReadChar() override { return 0; }
  void SerialSendText(std::string_view) override {}
  bool SerialCarrierLost() override { return lost_; }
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
