// The real line reads the kernel once a key: the read that brings a key and comes up short
// has emptied the descriptor, so looking for more asks nothing until the waiter finds the
// descriptor readable again; nothing that arrives in between is lost.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "door/platform/fake_console.h"
#include "door/platform/posix_clock.h"
#include "door/platform/posix_line.h"
#include "door/platform/posix_waiter.h"

namespace door {
namespace {

struct SocketPair {
  SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0); }
  ~SocketPair() {
    ::close(ends[0]);
    ::close(ends[1]);
  }
  int ends[2] = {-1, -1};
};

TEST(LineReads, AfterAShortReadTheLineWaitsForTheWaiterAndLosesNothing) {
  SocketPair pair;
  const int caller = pair.ends[0];
  PosixClock clock;
  PosixLine line(clock, pair.ends[1], pair.ends[1]);
  OpenRequest request;
  request.use_fossil = true;
  ASSERT_EQ(line.OpenLine(request).answer, kFossilSignature);
  FakeConsole console;
  PosixWaiter waiter(clock, line, console);
  const TimePoint far = clock.Monotonic() + std::chrono::seconds(30);

  ASSERT_EQ(::write(caller, "a", 1), 1);
  ASSERT_EQ(waiter.WaitUntil(far, true), WakeReason::kInput);
  EXPECT_EQ(line.ReadByte(), 'a');
  // The next key is there already, but the read that brought "a" found the descriptor
  // empty: nothing is read for "b" until the waiter has seen it.
  ASSERT_EQ(::write(caller, "b", 1), 1);
  EXPECT_FALSE(line.ByteWaiting());
  EXPECT_EQ(line.ReadByte(), 0);
  ASSERT_EQ(waiter.WaitUntil(far, true), WakeReason::kInput);
  EXPECT_EQ(line.ReadByte(), 'b');

  // A purge drops what has arrived, read or not.
  ASSERT_EQ(::write(caller, "cd", 2), 2);
  line.PurgeInput();
  EXPECT_FALSE(line.ByteWaiting());
  ASSERT_EQ(::write(caller, "e", 1), 1);
  ASSERT_EQ(waiter.WaitUntil(far, true), WakeReason::kInput);
  EXPECT_EQ(line.ReadByte(), 'e');
}

}  // namespace
}  // namespace door
