// The real waiter over a real line: a caller who types and hangs up at once is seen gone by
// the next wait, not at its deadline.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "door/platform/fake_console.h"
#include "door/platform/posix_clock.h"
#include "door/platform/posix_line.h"
#include "door/platform/posix_waiter.h"

namespace door {
namespace {

TEST(PosixWaiter, AHangUpRightAfterAKeyEndsTheNextWaitAtOnce) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  PosixClock clock;
  PosixLine line(clock, pair[1], pair[1]);
  OpenRequest request;
  request.use_fossil = true;
  line.SerialOpen(request);
  FakeConsole console(clock);
  PosixWaiter waiter(clock, line, console);

  // The key and the hang-up arrive together: the wait that takes the key sees the hang-up's
  // event on the line too.
  ASSERT_EQ(::write(pair[0], "x", 1), 1);
  ::close(pair[0]);
  const TimePoint far = clock.Monotonic() + std::chrono::seconds(30);
  EXPECT_EQ(waiter.WaitUntil(far, true), WakeReason::kInput);
  EXPECT_EQ(line.SerialReadChar(), 'x');

  // The look for more input finds the end of the line: the wait reports it at once instead
  // of sleeping to its deadline with the line no longer watched.
  EXPECT_EQ(waiter.WaitUntil(far, true), WakeReason::kCarrierLost);
  EXPECT_LT(clock.Monotonic(), far - std::chrono::seconds(20));
  line.SerialClose();
  ::close(pair[1]);
}

}  // namespace
}  // namespace door
