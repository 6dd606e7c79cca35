// The real waiter over a real line: a caller who types and hangs up at once is seen gone by
// the next wait, not at its deadline.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "door/platform/fake_console.h"
#include "door/platform/posix_clock.h"
#include "door/platform/posix_console.h"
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
  line.OpenLine(request);
  FakeConsole console;
  PosixWaiter waiter(clock, line, console);

  // The key and the hang-up arrive together: the wait that takes the key sees the hang-up's
  // event on the line too.
  ASSERT_EQ(::write(pair[0], "x", 1), 1);
  ::close(pair[0]);
  const TimePoint far = clock.Monotonic() + std::chrono::seconds(30);
  EXPECT_EQ(waiter.WaitUntil(far, true), WakeReason::kInput);
  EXPECT_EQ(line.ReadByte(), 'x');

  // The look for more input finds the end of the line: the wait reports it at once instead
  // of sleeping to its deadline with the line no longer watched.
  EXPECT_EQ(waiter.WaitUntil(far, true), WakeReason::kCarrierLost);
  EXPECT_LT(clock.Monotonic(), far - std::chrono::seconds(20));
  line.CloseLine();
  ::close(pair[1]);
}

// The sysop's terminal (a pane, a window) is closed while the door waits for a key: the wait
// that sees it go returns, so the input can act on it (a chat with nobody at the console ends)
// instead of sleeping to its deadline.
TEST(PosixWaiter, TheSysopsTerminalGoingAwayEndsTheWait) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  ASSERT_EQ(::ioctl(master, TIOCSWINSZ, &size), 0);
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  PosixClock clock;
  PosixLine line(clock, pair[1], pair[1]);
  OpenRequest request;
  request.use_fossil = true;
  line.OpenLine(request);
  PosixConsole console(clock);
  ASSERT_EQ(console.AttachTerminal(::ptsname(master)), "");
  PosixWaiter waiter(clock, line, console);

  ::close(master);
  const TimePoint start = clock.Monotonic();
  waiter.WaitUntil(start + std::chrono::seconds(10), true);
  EXPECT_LT(clock.Monotonic() - start, std::chrono::seconds(5));
  EXPECT_FALSE(console.Attached());
  line.CloseLine();
  ::close(pair[0]);
  ::close(pair[1]);
}

// The sysop resizes the door's terminal while it waits for a key: the wait returns, so the
// input draws the local screen again at once (a resized terminal has lost what it showed).
TEST(PosixWaiter, AResizedTerminalEndsAWaitForInput) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  PosixClock clock;
  PosixLine line(clock, pair[1], pair[1]);
  OpenRequest request;
  request.use_fossil = true;
  line.OpenLine(request);
  FakeConsole console;
  PosixWaiter waiter(clock, line, console);

  ASSERT_EQ(::raise(SIGWINCH), 0);
  const TimePoint start = clock.Monotonic();
  EXPECT_EQ(waiter.WaitUntil(start + std::chrono::seconds(10), true), WakeReason::kInput);
  EXPECT_LT(clock.Monotonic() - start, std::chrono::seconds(5));
  EXPECT_FALSE(waiter.SignalPending());  // a resize ends nothing
  line.CloseLine();
  ::close(pair[0]);
  ::close(pair[1]);
}

}  // namespace
}  // namespace door
