/*
 * Checks how a SocketCarrier takes over a socket that is already open, moves bytes over it,
 * notices a caller who has gone, and refuses descriptors that cannot carry a call. The SocketPair
 * tests adopt one end of a socketpair and play the caller on the other. The refusal tests use
 * pipes, closed numbers and real TCP and UDP sockets, and compare the code, step and detail of the
 * returned LineStatus. The descriptors stay the tests' own to close, as Close on the carrier
 * leaves the socket open.
 */
#include "door/platform/socket_carrier.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "door/error_codes.h"
#include "door/kit_locations.h"
#include "door/line_failure.h"
#include "tests/support/loopback_listener.h"

namespace door {
namespace {

// The door's end of a socketpair stands for the socket a BBS hands over; the other end is
// the caller's telnet client.
class SocketPair : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends_), 0); }
  void TearDown() override {
    // An end already closed is marked -1 and skipped, so its number is not closed a second time.
    for (int end : ends_) {
      if (end >= 0) ::close(end);
    }
  }
  int door_end() const { return ends_[0]; }
  int caller_end() const { return ends_[1]; }
  void CallerHangsUp() {
    ::close(ends_[1]);
    ends_[1] = -1;
  }
  int ends_[2] = {-1, -1};
};

TEST_F(SocketPair, CarriesBytesBothWaysWithoutBlocking) {
  SocketCarrier carrier;
  ASSERT_FALSE(carrier.Adopt(door_end()).Failed());
  char buffer[64];
  CarrierIo io = carrier.Read(buffer, sizeof buffer);
  EXPECT_EQ(io.count, 0u);
  EXPECT_FALSE(io.carrier_lost);

  // The explicit length keeps the NUL and the 0xFF after it: P, CR, NUL and 0xFF make four bytes.
  // The carrier has to hand them over unchanged, with no telnet meaning given to 0xFF.
  const std::string keys("P\r\0\xFF", 4);
  ASSERT_EQ(::write(caller_end(), keys.data(), keys.size()), 4);
  io = carrier.Read(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, io.count), keys);

  EXPECT_EQ(carrier.Write("\x1B[2J").count, 4u);
  ASSERT_EQ(::read(caller_end(), buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), "\x1B[2J");
}

TEST_F(SocketPair, LeavesTheBbsDescriptorFlagsAloneButKeepsItFromChildren) {
  // The status flags, O_NONBLOCK among them, belong to the open file description, which a BBS
  // shares with the door; changing them would change its side too. Close-on-exec belongs to the
  // one descriptor, so setting it affects only this process.
  const int flags = ::fcntl(door_end(), F_GETFL);
  SocketCarrier carrier;
  ASSERT_FALSE(carrier.Adopt(door_end()).Failed());
  EXPECT_EQ(::fcntl(door_end(), F_GETFL), flags);
  EXPECT_NE(::fcntl(door_end(), F_GETFD) & FD_CLOEXEC, 0);
  carrier.Close();
  // Closing never shuts the BBS's socket down: it still carries bytes.
  EXPECT_EQ(::write(door_end(), "x", 1), 1);
}

TEST_F(SocketPair, APeerThatClosesIsALostCarrierWithoutSigpipe) {
  SocketCarrier carrier;
  ASSERT_FALSE(carrier.Adopt(door_end()).Failed());
  CallerHangsUp();
  char buffer[8];
  EXPECT_TRUE(carrier.Read(buffer, sizeof buffer).carrier_lost);
  EXPECT_FALSE(carrier.CarrierDetected());

  // A second carrier is used because the first has already seen the end of the line. This one has
  // read nothing, so the write itself has to find the loss; adopting still succeeds with the peer
  // gone.
  SocketCarrier writer;
  ASSERT_FALSE(writer.Adopt(door_end()).Failed());
  // A write to a closed peer raises EPIPE; without MSG_NOSIGNAL it would kill the test.
  EXPECT_TRUE(writer.Write("bye").carrier_lost);
}

TEST_F(SocketPair, DiscardInputDropsWhatHasArrived) {
  SocketCarrier carrier;
  ASSERT_FALSE(carrier.Adopt(door_end()).Failed());
  // Large enough that a discard which read only one small buffer would leave bytes behind for the
  // Read below.
  const std::string flood(5000, 'x');
  ASSERT_EQ(::write(caller_end(), flood.data(), flood.size()), 5000);
  carrier.DiscardInput();
  char buffer[8];
  EXPECT_EQ(carrier.Read(buffer, sizeof buffer).count, 0u);
}

TEST(SocketCarrier, OnlyAnOpenSocketIsAccepted) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  // Gives a number that was valid a moment ago and is now closed. Opening anything before the loop
  // could hand the same number out again and spoil the case.
  const int closed = ::dup(pipe_ends[0]);
  ::close(closed);
  for (int descriptor : {pipe_ends[0], closed, -1}) {
    SocketCarrier carrier;
    const LineStatus status = carrier.Adopt(descriptor);
    EXPECT_EQ(status.code, kErrDeviceUnavailable) << descriptor;
    EXPECT_EQ(LineStepLocation(status.step), location::kDoor32Handle) << descriptor;
    EXPECT_EQ(carrier.Descriptor(), -1) << descriptor;
  }
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

TEST(ProbeDescriptor, TellsSocketsTerminalsAndTheRest) {
  int sockets[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  EXPECT_EQ(ProbeDescriptor(sockets[0]), DescriptorKind::kSocket);
  EXPECT_EQ(ProbeDescriptor(master), DescriptorKind::kTerminal);
  EXPECT_EQ(ProbeDescriptor(pipe_ends[0]), DescriptorKind::kOther);
  ::close(pipe_ends[0]);
  // The same number that was kOther a moment ago is now kNotOpen, so the answer follows the
  // descriptor's present state.
  EXPECT_EQ(ProbeDescriptor(pipe_ends[0]), DescriptorKind::kNotOpen);
  EXPECT_EQ(ProbeDescriptor(-1), DescriptorKind::kNotOpen);
  for (int d : {sockets[0], sockets[1], pipe_ends[1], master}) ::close(d);
}

// A BBS that hands over a socket no caller can be on (its listening socket, a UDP one, one not
// yet connected or already shut down) is told so, instead of a call that ends in silence.
TEST(SocketCarrier, AHandedOverSocketWithoutACallerIsRefusedSayingWhy) {
  test::LoopbackListener listener;
  ASSERT_TRUE(listener.ok);
  const int listening = listener.fd;
  // The connection is made before accept is called: the kernel completes it in the listen queue,
  // and accept then returns its other end.
  const int shut = listener.Connect();
  ASSERT_GE(shut, 0);
  const int accepted = ::accept(listening, nullptr, nullptr);
  ::shutdown(shut, SHUT_WR);
  const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
  const int unconnected = ::socket(AF_INET, SOCK_STREAM, 0);
  // Each text is joined to the descriptor's number, so if udp were 9 the expected detail would
  // begin "handle 9 is a datagram (UDP) socket". The words in brackets for the unconnected socket
  // are the system's message for ENOTCONN.
  const struct {
    int descriptor;
    const char* said;  // after "handle N"
  } cases[] = {
      {listening, " is a listening socket (one that takes calls), not a caller's connection"},
      {udp, " is a datagram (UDP) socket, not a caller's connection"},
      {unconnected, " is a socket connected to no caller (Transport endpoint is not connected)"},
      {shut, " is a socket that has been shut down"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    SocketCarrier carrier;
    const LineStatus status = carrier.Adopt(c.descriptor);
    EXPECT_EQ(status.code, kErrDeviceUnavailable);
    EXPECT_EQ(status.step, LineStep::kHandle);
    EXPECT_EQ(status.detail, "handle " + std::to_string(c.descriptor) + c.said);
    EXPECT_EQ(LineStepLocation(status.step), location::kDoor32Handle);
  }
  // Only the sending side of the other end was shut down, so this socket is still connected and
  // has to be accepted. It shows that the refusal of a shut-down socket looks at the descriptor's
  // own state, not at its peer's.
  SocketCarrier caller;
  EXPECT_FALSE(caller.Adopt(accepted).Failed());  // the other end of the shut one still sends
  for (int fd : {shut, accepted, udp, unconnected}) ::close(fd);
}

}  // namespace
}  // namespace door
