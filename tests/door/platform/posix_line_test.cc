// The real line on socket pairs, pipes and pseudo-terminals standing for the standard streams.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "door/line_failure.h"
#include "door/platform/posix_clock.h"
#include "door/platform/posix_line.h"
#include "door/platform/posix_signals.h"
#include "door/platform/posix_waiter.h"
#include "door/platform/fake_console.h"
#include "door/run_end.h"

namespace door {
namespace {

// With only the FOSSIL flag set, OpenLine works on the two descriptors given to the PosixLine
// constructor, or on 0 and 1 when none are given, and a successful open answers kFossilSignature.
OpenRequest StandardStreams() {
  OpenRequest request;
  request.use_fossil = true;
  return request;
}

// Reads what the peer has, waiting up to a generous bound for the first byte.
std::string ReadPeer(int fd, size_t want) {
  std::string got;
  // Each piece gets its own five-second wait, and a timeout, end of input or error returns what
  // has come so far, so a failing test reports a short string instead of hanging. A read takes up
  // to 256 bytes, so the result can be longer than `want`, which shows up surplus output too.
  while (got.size() < want) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) break;
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

// Waits (boundedly) until the line has a byte or has lost its carrier.
void AwaitLine(PosixLine& line) {
  // Nothing here reads on the line's behalf, so the loop relies on ByteWaiting and CarrierGone to
  // notice what the poll woke for. 500 tries of 10 ms bound a silent line to about five seconds.
  for (int tries = 0; tries < 500 && !line.ByteWaiting() && !line.CarrierGone();
       ++tries) {
    pollfd p{line.WaitDescriptor(), POLLIN, 0};
    // poll ignores a negative descriptor, so without this return a line with nothing to watch
    // would sleep through all the tries.
    if (p.fd < 0) return;
    ::poll(&p, 1, 10);
  }
}

bool CloseOnExec(int fd) { return (::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

// A connected socket pair: the line under test works on door_end while the test plays the caller
// on the other end. Each PosixLine is local to its test body, so it is gone before the destructor
// closes the sockets.
class SocketLine : public ::testing::Test {
 protected:
  SocketLine() {
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair_), 0);
    door_end = pair_[0];
    caller = pair_[1];
  }
  ~SocketLine() override {
    ::close(pair_[0]);
    // A test that hangs up closes this end itself and sets it to -1; closing the old number again
    // could hit a descriptor opened since.
    if (caller >= 0) ::close(caller);
  }
  int pair_[2];
  int door_end, caller;
  PosixSignals signals;  // SIGPIPE ignored, as in a run
  PosixClock clock;
};

TEST_F(SocketLine, AnswersTheSignatureAndCarriesBytesBothWays) {
  PosixLine line(clock, door_end, door_end);
  EXPECT_EQ(line.OpenLine(StandardStreams()).answer, kFossilSignature);
  EXPECT_FALSE(line.CarrierGone());
  EXPECT_GE(line.WaitDescriptor(), 0);
  EXPECT_TRUE(CloseOnExec(line.WaitDescriptor()));
  // The shared descriptor's flags are left as the BBS set them.
  EXPECT_EQ(::fcntl(door_end, F_GETFL) & O_NONBLOCK, 0);

  line.Send("hello\xff");
  line.Flush();
  EXPECT_EQ(ReadPeer(caller, 6), "hello\xff");

  ASSERT_EQ(::write(caller, "ab\0c", 4), 4);
  AwaitLine(line);
  std::string got;
  while (line.ByteWaiting()) got += static_cast<char>(line.ReadByte());
  // The length is given because the text holds a NUL: built from the bare literal, the string
  // would stop after "ab".
  EXPECT_EQ(got, std::string("ab\0c", 4));
  // An empty line reads as 0, the same value as a real NUL byte, so only ByteWaiting tells the two
  // apart.
  EXPECT_EQ(line.ReadByte(), 0);

  ASSERT_EQ(::write(caller, "xyz", 3), 3);
  AwaitLine(line);
  line.PurgeInput();
  EXPECT_FALSE(line.ByteWaiting());
}

// Sends are gathered: nothing reaches the caller until the flush, which writes them in one
// piece; a page's worth goes without asking; closing the line writes what is left.
TEST_F(SocketLine, SendsAreGatheredUntilTheFlush) {
  PosixLine line(clock, door_end, door_end);
  line.OpenLine(StandardStreams());
  line.Send("one ");
  line.Send("two");
  pollfd peer{caller, POLLIN, 0};
  // The zero timeout looks once without waiting; both sends have already returned, so anything
  // they wrote would be readable by now.
  EXPECT_EQ(::poll(&peer, 1, 0), 0) << "nothing written before the flush";
  line.Flush();
  EXPECT_EQ(ReadPeer(caller, 7), "one two");

  // The flush above left nothing gathered, so this send reaches the limit exactly:
  // kLineGatherLimit bytes are enough to cause a write, not one more.
  line.Send(std::string(kLineGatherLimit, 'p'));
  EXPECT_EQ(ReadPeer(caller, kLineGatherLimit), std::string(kLineGatherLimit, 'p'));

  line.Send("farewell");
  line.CloseLine();
  EXPECT_EQ(ReadPeer(caller, 8), "farewell");
}

TEST_F(SocketLine, AHangUpIsALostCarrierAndWritingAfterItDoesNotKill) {
  PosixLine line(clock, door_end, door_end);
  line.OpenLine(StandardStreams());
  ::close(caller);
  caller = -1;
  AwaitLine(line);
  EXPECT_TRUE(line.CarrierGone());
  EXPECT_EQ(line.WaitDescriptor(), -1);  // the waiter stops watching it
  line.Send("anyone?");        // no SIGPIPE, no block
  line.Flush();
  EXPECT_TRUE(line.CarrierGone());
}

TEST_F(SocketLine, OutputThatCannotGoOutCountsAsALostCarrier) {
  PosixLine line(clock, door_end, door_end);
  line.SetSendTimeout(Duration::zero());  // the caller stopped reading; do not wait it out
  line.OpenLine(StandardStreams());
  const std::string block(1 << 16, 'x');
  // Nobody reads the other end, so the socket's buffer fills and the zero timeout gives up at
  // once. The 200 rounds offer 12.5 MiB in all, which bounds the test if the carrier is never
  // reported lost.
  for (int n = 0; n < 200 && !line.CarrierGone(); ++n) line.Send(block);
  EXPECT_TRUE(line.CarrierGone());
}

TEST_F(SocketLine, AnEndingSignalCutsABlockedSendShort) {
  PosixLine line(clock, door_end, door_end);
  bool signalled = false;
  // The predicate sees `signalled` by reference: it is false while the line opens and turns true
  // just before the send that cannot finish.
  line.SetSendInterrupt(-1, [&] { return signalled; });
  line.OpenLine(StandardStreams());
  signalled = true;
  line.Send(std::string(1 << 22, 'x'));  // far more than the socket holds
  EXPECT_FALSE(line.CarrierGone());         // given up, not a hang-up
}

TEST_F(SocketLine, AnInheritedTelnetSocketIsFilteredBothWays) {
  // With no standard descriptors to fall back on, the socket named in the request is the line's
  // sole way to the caller.
  PosixLine line(clock, -1, -1);
  OpenRequest request;
  request.irq = 0;
  request.socket_descriptor = door_end;
  EXPECT_EQ(line.OpenLine(request).answer, 0);
  ASSERT_EQ(::write(caller, "\xff\xfb\x01P\r\0", 6), 6);  // IAC WILL ECHO, P, CR NUL
  std::string got;
  for (int n = 0; n < 2; ++n) {
    AwaitLine(line);
    got += static_cast<char>(line.ReadByte());
  }
  // Of the six bytes written, two remain: the three-byte telnet command is removed, P passes, and
  // the NUL after CR is dropped. A wrongly kept command byte would be read first and fail the
  // comparison.
  EXPECT_EQ(got, "P\r");
  line.Send("\xff");
  line.Flush();
  // 0xff starts a command in telnet, so as data it goes out doubled.
  EXPECT_EQ(ReadPeer(caller, 2), "\xff\xff");
  line.CloseLine();
  EXPECT_GE(::fcntl(door_end, F_GETFD), 0) << "closing leaves the BBS's socket open";

  OpenRequest not_a_line;
  not_a_line.socket_descriptor = 999;
  // OpenLine reports a failure in its result; OpenCallerLine turns it into a thrown
  // RuntimeFailure.
  EXPECT_THROW(OpenCallerLine(line, not_a_line), RuntimeFailure);
}

TEST_F(SocketLine, ReopeningKeepsTheLineAndItsInput) {
  PosixLine line(clock, door_end, door_end);
  line.OpenLine(StandardStreams());
  ASSERT_EQ(::write(caller, "k", 1), 1);
  AwaitLine(line);
  // There is no CloseLine before this second open. The byte was already waiting on the line, so
  // reading 'k' next shows that reopening neither dropped nor reordered input.
  EXPECT_EQ(line.OpenLine(StandardStreams()).answer, kFossilSignature);
  EXPECT_EQ(line.ReadByte(), 'k');
  line.Send("still here");
  line.Flush();
  EXPECT_EQ(ReadPeer(caller, 10), "still here");
}

TEST(PosixLineOpen, ClosedStreamsDoNotAnswerAndADirectPortOpensNothing) {
  PosixClock clock;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  ::close(fds[1]);
  PosixLine line(clock, fds[0], fds[1]);
  EXPECT_NE(line.OpenLine(StandardStreams()).answer, kFossilSignature);
  // A line that never opened has no carrier to lose, so the failed open must not look like a
  // hang-up.
  EXPECT_FALSE(line.CarrierGone());

  OpenRequest direct;
  direct.irq = 4;
  PosixLine nothing(clock, -1, -1);
  // A direct port's request gets its own IRQ number back as the answer, here 4, and the line stays
  // without a descriptor.
  EXPECT_EQ(nothing.OpenLine(direct).answer, 4);
  EXPECT_FALSE(nothing.CarrierGone());
  EXPECT_EQ(nothing.WaitDescriptor(), -1);
  nothing.Send("dropped");
  nothing.CloseLine();
  nothing.CloseLine();  // closing twice does nothing
}

TEST(PosixLinePipes, EndOfInputAndABrokenPipeAreALostCarrier) {
  PosixSignals signals;
  PosixClock clock;
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  // The line reads from `in` and writes to `out`; the test keeps the opposite ends, in[1] and
  // out[0], and closes each to break one direction at a time.
  PosixLine line(clock, in[0], out[1]);
  ASSERT_EQ(line.OpenLine(StandardStreams()).answer, kFossilSignature);
  EXPECT_EQ(::fcntl(in[0], F_GETFL) & O_NONBLOCK, 0);  // the BBS's pipe is not changed
  line.Send("ok");
  line.Flush();
  EXPECT_EQ(ReadPeer(out[0], 2), "ok");
  ::close(out[0]);
  line.Send("gone");
  line.Flush();
  EXPECT_TRUE(line.CarrierGone());
  line.CloseLine();

  // The output pipe has no reader any more, but opening still answers because the input's write
  // end is open. Nothing is sent in this half, so the loss can come only from the end of input.
  ASSERT_EQ(line.OpenLine(StandardStreams()).answer, kFossilSignature);
  ::close(in[1]);
  AwaitLine(line);
  EXPECT_TRUE(line.CarrierGone());
  line.CloseLine();
  ::close(in[0]);
  ::close(out[1]);
}

// In a child process, so that the test's own standard streams stay as they are.
TEST(PosixLineStandardStreams, NothingTheDoorRunsInheritsTheLine) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // Each check in the child leaves with its own exit code, so the parent's status comparison shows
  // which step failed. _exit skips the destructors and exit handlers copied from the test process.
  if (child == 0) {
    ::dup2(pair[0], 0);
    ::dup2(pair[0], 1);
    PosixClock clock;
    PosixLine line(clock);
    if (line.OpenLine(StandardStreams()).answer != kFossilSignature) ::_exit(1);
    struct stat in{}, null{};
    ::fstat(0, &in);
    ::stat("/dev/null", &null);
    if (in.st_rdev != null.st_rdev || !S_ISCHR(in.st_mode)) ::_exit(2);  // 0 is /dev/null
    if (!CloseOnExec(line.WaitDescriptor())) ::_exit(3);
    line.Send("via the line");
    // No Flush precedes this, so the text the parent reads also depends on CloseLine writing what
    // was gathered. The check of descriptor 0 has to follow it, since closing is what puts the
    // socket back.
    line.CloseLine();
    ::fstat(0, &in);
    if (!S_ISSOCK(in.st_mode)) ::_exit(4);  // the standard input is back
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The child has ended by now, but its bytes stay in the socket's buffer until they are read.
  EXPECT_EQ(ReadPeer(pair[1], 12), "via the line");
  ::close(pair[0]);
  ::close(pair[1]);
}

// A pseudo-terminal pair: the line opens the slave, and the test types and reads at the master as
// the caller.
class PtyLine : public ::testing::Test {
 protected:
  PtyLine() { EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
  ~PtyLine() override {
    if (master >= 0) ::close(master);
    ::close(slave);
  }
  int master = -1, slave = -1;
  PosixSignals signals;
  PosixClock clock;
};

TEST_F(PtyLine, ATerminalIsRawWhileOpenAndRestoredAfter) {
  termios before{};
  ASSERT_EQ(::tcgetattr(slave, &before), 0);
  // Echo has to be on to begin with, or finding it off later would prove nothing about the line.
  ASSERT_TRUE(before.c_lflag & ECHO);
  {
    // The line is never closed explicitly, so the mode compared after this block is the one its
    // destructor put back.
    PosixLine line(clock, slave, slave);
    ASSERT_EQ(line.OpenLine(StandardStreams()).answer, kFossilSignature);
    termios raw{};
    ::tcgetattr(slave, &raw);
    // Left on, ICANON would hold input back until a line end and ISIG would turn Ctrl-C into a
    // signal instead of a byte.
    EXPECT_FALSE(raw.c_lflag & (ECHO | ICANON | ISIG));
    // ICRNL would deliver the CR as LF, and IXON would swallow Ctrl-S and Ctrl-Q as flow control.
    EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON));
    EXPECT_FALSE(raw.c_oflag & OPOST);

    // CR, Ctrl-C and a high byte arrive as they were typed; nothing is echoed.
    ASSERT_EQ(::write(master, "\r\x03\xe9", 3), 3);
    std::string got;
    for (int n = 0; n < 3; ++n) {
      AwaitLine(line);
      got += static_cast<char>(line.ReadByte());
    }
    EXPECT_EQ(got, "\r\x03\xe9");
    line.Send("a\nb");
    line.Flush();
    // An echo of the three typed bytes would come out of the master ahead of this text, so the
    // comparison rules out echo too.
    EXPECT_EQ(ReadPeer(master, 3), "a\nb");  // no CR added
  }
  termios after{};
  ::tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST_F(PtyLine, AHungUpTerminalIsALostCarrier) {
  PosixLine line(clock, slave, slave);
  line.OpenLine(StandardStreams());
  ::close(master);
  master = -1;
  AwaitLine(line);
  EXPECT_TRUE(line.CarrierGone());
}

TEST_F(SocketLine, TheWaiterWakesOnInputSignalsAndHangUps) {
  PosixLine line(clock, door_end, door_end);
  line.OpenLine(StandardStreams());
  FakeConsole console;
  // The signals fixture member is replaced by the waiter's own for this test.
  PosixWaiter waiter(clock, line, console);

  const TimePoint far = clock.Monotonic() + std::chrono::seconds(30);
  // The deadline has already been reached, so the wait returns without sleeping; the second
  // argument says whether input may end the wait.
  EXPECT_EQ(waiter.WaitUntil(clock.Monotonic(), true), WakeReason::kDeadline);

  ASSERT_EQ(::write(caller, "p", 1), 1);
  EXPECT_EQ(waiter.WaitUntil(far, true), WakeReason::kInput);
  EXPECT_EQ(line.ReadByte(), 'p');

  // A pause keeps arriving input for later.
  ASSERT_EQ(::write(caller, "q", 1), 1);
  pollfd arrived{door_end, POLLIN, 0};
  // Makes sure the byte has arrived before the pause, so that kDeadline means input was passed
  // over and not merely late.
  ASSERT_EQ(::poll(&arrived, 1, 5000), 1);
  EXPECT_EQ(waiter.WaitUntil(clock.Monotonic(), false), WakeReason::kDeadline);
  EXPECT_TRUE(line.ByteWaiting());
  // Leftover input could end the last wait below, which accepts input, and hide whether the signal
  // did.
  line.PurgeInput();

  ::raise(SIGTERM);
  EXPECT_TRUE(waiter.SignalPending());
  EXPECT_EQ(waiter.WaitUntil(far, true), WakeReason::kSignal);
}

TEST_F(SocketLine, TheWaiterReportsAHangUpAtOnce) {
  PosixLine line(clock, door_end, door_end);
  line.OpenLine(StandardStreams());
  FakeConsole console;
  PosixWaiter waiter(clock, line, console);
  ::close(caller);
  caller = -1;
  const TimePoint far = clock.Monotonic() + std::chrono::seconds(30);
  // Input is not wanted here, yet a hang-up still ends the wait; the time check after it shows the
  // thirty seconds were not waited out.
  EXPECT_EQ(waiter.WaitUntil(far, false), WakeReason::kCarrierLost);
  EXPECT_LT(clock.Monotonic(), far);
}

}  // namespace
}  // namespace door
