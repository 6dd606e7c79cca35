// What the kit relies on from the caller's line and the waiter, run on the real backends (a
// socket pair, a real poll) and on the fakes the other tests use, so the fakes cannot drift
// from what a real call does. The real rig needs real descriptors.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "door/platform/fake_clock.h"
#include "door/platform/fake_console.h"
#include "door/platform/fake_line.h"
#include "door/platform/fake_waiter.h"
#include "door/platform/posix_clock.h"
#include "door/platform/posix_line.h"
#include "door/platform/posix_signals.h"
#include "door/platform/posix_waiter.h"

namespace door {
namespace {

// A line and a waiter over it, and the caller's end of the line.
class LineRig {
 public:
  virtual ~LineRig() = default;
  virtual CallerLine& Line() = 0;
  virtual Waiter& Wait() = 0;
  virtual Clock& Time() = 0;
  // The caller's bytes reach the line (and are there for the next look).
  virtual void CallerSends(const std::string& bytes) = 0;
  // What the caller has received so far of what the line wrote out.
  virtual std::string CallerReceived(size_t expected) = 0;
  virtual void CallerHangsUp() = 0;
  virtual void RaiseSignal() = 0;
};

// The line reads and writes pair_[0], as a door does on its standard streams, and the test plays
// the caller on pair_[1].
class RealLine : public LineRig {
 public:
  RealLine() {
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair_), 0);
    line_ = std::make_unique<PosixLine>(clock_, pair_[0], pair_[0]);
    waiter_ = std::make_unique<PosixWaiter>(clock_, *line_, console_);
  }
  ~RealLine() override {
    line_->CloseLine();
    ::close(pair_[0]);
    // CallerHangsUp may have closed this end already and left -1; closing the old number again
    // could hit a descriptor opened since.
    if (pair_[1] >= 0) ::close(pair_[1]);
  }
  CallerLine& Line() override { return *line_; }
  Waiter& Wait() override { return *waiter_; }
  Clock& Time() override { return clock_; }
  void CallerSends(const std::string& bytes) override {
    ASSERT_EQ(::write(pair_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // Polls without reading, so the bytes are known to have crossed and are still there for the
    // line.
    pollfd arrived{pair_[0], POLLIN, 0};
    ASSERT_EQ(::poll(&arrived, 1, 5000), 1);
  }
  std::string CallerReceived(size_t expected) override {
    std::string got;
    // A stream may deliver in pieces, so it reads on until the count is reached. Five seconds of
    // silence or a closed end stops it, and the short text then fails in the test.
    while (got.size() < expected) {
      pollfd readable{pair_[1], POLLIN, 0};
      if (::poll(&readable, 1, 5000) != 1) break;
      char buffer[256];
      const ssize_t n = ::read(pair_[1], buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }
  void CallerHangsUp() override {
    ::close(pair_[1]);
    pair_[1] = -1;
  }
  // raise returns only after a handler has run, so the test can look for the signal on the next
  // line. SIGTERM's default action ends the process, so it has to be caught by then.
  void RaiseSignal() override { ::raise(SIGTERM); }

 private:
  int pair_[2] = {-1, -1};
  PosixClock clock_;
  FakeConsole console_;
  // The waiter is given the clock, the line and the console, so it is declared last and destroyed
  // first. FakeRig keeps the same order.
  std::unique_ptr<PosixLine> line_;
  std::unique_ptr<PosixWaiter> waiter_;
};

class FakeRig : public LineRig {
 public:
  CallerLine& Line() override { return line_; }
  Waiter& Wait() override { return waiter_; }
  Clock& Time() override { return clock_; }
  void CallerSends(const std::string& bytes) override { line_.Receive(bytes); }
  // The count is not needed here: what the fake line has sent is there at once, with nothing to
  // wait for.
  std::string CallerReceived(size_t) override { return line_.Sent(); }
  void CallerHangsUp() override { line_.HangUp(); }
  void RaiseSignal() override { waiter_.RaiseSignal(); }

 private:
  FakeClock clock_;
  FakeLine line_{clock_};
  FakeConsole console_;
  FakeWaiter waiter_{clock_, line_, console_};
};

class LineContract : public ::testing::TestWithParam<bool> {
 protected:
  LineContract() {
    if (GetParam()) {
      rig_ = std::make_unique<RealLine>();
    } else {
      rig_ = std::make_unique<FakeRig>();
    }
    OpenRequest request;
    // Opens the line on the standard streams, before each test body runs, so the tests start from
    // an open line.
    request.use_fossil = true;
    opened_answer_ = rig_->Line().OpenLine(request).answer;
  }
  CallerLine& line() { return rig_->Line(); }
  Waiter& waiter() { return rig_->Wait(); }
  // Thirty seconds on the rig's own clock: real time for the sockets, fake time for the fakes.
  TimePoint Far() { return rig_->Time().Monotonic() + std::chrono::seconds(30); }
  std::string ReadAll() {
    // ReadByte gives 0 both for a NUL received and for nothing there, so ByteWaiting has to end
    // the loop. Stopping at 0 would cut "ab\0c" after the b.
    std::string got;
    while (line().ByteWaiting()) got += static_cast<char>(line().ReadByte());
    return got;
  }

  // The test that sends after a hang-up writes to a closed socket, and SIGPIPE would otherwise end
  // the whole process. Declared before rig_, this outlives it.
  PosixSignals signals_;  // SIGPIPE ignored, as in a run
  std::unique_ptr<LineRig> rig_;
  uint16_t opened_answer_ = 0;
};

TEST_P(LineContract, TheStandardStreamsAnswerTheSignatureAndCarryBytesBothWaysInOrder) {
  EXPECT_EQ(opened_answer_, kFossilSignature);
  EXPECT_FALSE(line().CarrierGone());
  EXPECT_FALSE(line().ByteWaiting());
  EXPECT_EQ(line().ReadByte(), 0);

  line().Send("hello");
  // The length is given because of the NUL. The 255 must cross as a single byte: five letters and
  // these two make the seven expected.
  line().Send(std::string("\0\xff", 2));
  line().Flush();
  EXPECT_EQ(rig_->CallerReceived(7), std::string("hello\0\xff", 7));

  rig_->CallerSends(std::string("ab\0c", 4));
  // No waiter runs in this test, so Pump is what has the line take in the bytes before they are
  // looked for.
  line().Pump();
  EXPECT_EQ(ReadAll(), std::string("ab\0c", 4));
  EXPECT_EQ(line().ReadByte(), 0);
}

TEST_P(LineContract, APurgeDropsWhatWasReceived) {
  rig_->CallerSends("xyz");
  line().Pump();
  ASSERT_TRUE(line().ByteWaiting());
  line().PurgeInput();
  EXPECT_FALSE(line().ByteWaiting());
  // The purge must drop only what came before it, so a later key is still read, and read alone.
  rig_->CallerSends("n");
  line().Pump();
  EXPECT_EQ(ReadAll(), "n");
}

TEST_P(LineContract, AHangUpIsALostCarrierAndSendingAfterItIsHarmless) {
  rig_->CallerHangsUp();
  line().Pump();
  EXPECT_TRUE(line().CarrierGone());
  // Nobody can receive this. The send and the flush only have to return and leave the carrier
  // lost.
  line().Send("anyone?");
  line().Flush();
  EXPECT_TRUE(line().CarrierGone());
  line().CloseLine();
  EXPECT_FALSE(line().CarrierGone());  // no line open
}

TEST_P(LineContract, AWaitPastItsDeadlineEndsAtOnceAndAPauseKeepsTheInput) {
  // A deadline equal to the present moment already counts as past.
  EXPECT_EQ(waiter().WaitUntil(rig_->Time().Monotonic(), true), WakeReason::kDeadline);
  rig_->CallerSends("q");
  // With false the wait is a pause: the q is waiting, yet the reason is the deadline, and the key
  // is still there to read afterwards.
  EXPECT_EQ(waiter().WaitUntil(rig_->Time().Monotonic(), false), WakeReason::kDeadline);
  EXPECT_EQ(ReadAll(), "q");
}

TEST_P(LineContract, AWaitWakesForInputAHangUpAndASignal) {
  rig_->CallerSends("p");
  EXPECT_EQ(waiter().WaitUntil(Far(), true), WakeReason::kInput);
  // Reading the p also clears the way for the signal, since input still waiting could be what ends
  // the next wait.
  EXPECT_EQ(ReadAll(), "p");

  rig_->RaiseSignal();
  EXPECT_TRUE(waiter().SignalPending());
  EXPECT_EQ(waiter().WaitUntil(Far(), true), WakeReason::kSignal);
}

TEST_P(LineContract, AWaitSeesTheHangUpBeforeItsDeadline) {
  // Taken before the hang-up, so the last line can measure the wait against it.
  const TimePoint far = Far();
  rig_->CallerHangsUp();
  EXPECT_EQ(waiter().WaitUntil(far, true), WakeReason::kCarrierLost);
  // Must end within 10 of the 30 seconds. On the fake clock this shows that the fake waiter does
  // not jump to the deadline before it notices the hang-up.
  EXPECT_LT(rig_->Time().Monotonic(), far - std::chrono::seconds(20));
}

// Runs each test twice, and the names put the failing backend in the report: true is the socket
// pair with a real poll, false the fakes.
INSTANTIATE_TEST_SUITE_P(Backends, LineContract, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& backend) {
                           return backend.param ? "SocketAndPoll" : "Fakes";
                         });

}  // namespace
}  // namespace door
