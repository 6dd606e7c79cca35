// The line a BBS's socket mode gives: the BBS listens on a loopback port, the door connects
// and the caller is on that connection. Tried against a listener of the test's own.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "door/error_codes.h"
#include "door/kit_locations.h"
#include "door/line_failure.h"
#include "door/platform/posix_clock.h"
#include "door/platform/posix_line.h"
#include "door/run_end.h"

namespace door {
namespace {

// A listener on 127.0.0.1 at a port the system chooses, as a BBS opens one for its door.
class LoopbackListener {
 public:
  LoopbackListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd_, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~LoopbackListener() {
    if (peer_ >= 0) ::close(peer_);
    ::close(fd_);
  }
  int Port() const { return port_; }
  // The door's connection, once it has come (bounded).
  int Accept() {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 10000) != 1) return -1;
    peer_ = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    return peer_;
  }
  void Write(std::string_view bytes) const {
    EXPECT_EQ(::write(peer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string Read(size_t want) const {
    std::string got;
    while (got.size() < want) {
      pollfd p{peer_, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) break;
      char buffer[256];
      const ssize_t n = ::read(peer_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }

 private:
  int fd_ = -1;
  int peer_ = -1;
  int port_ = 0;
};

TEST(LoopbackLine, TheDoorConnectsAndTheBytesGoAsTheyAreBothWays) {
  LoopbackListener bbs;
  PosixClock clock;
  PosixLine line(clock);
  OpenRequest request;
  request.loopback_port = bbs.Port();
  request.telnet_filter = false;  // as Start asks for this line unless DOOR_TELNET=1
  ASSERT_FALSE(line.OpenLine(request).status.Failed());
  ASSERT_GE(bbs.Accept(), 0);
  line.Send("\xff\xfb\x01 hello");
  line.Flush();  // output is gathered until the door waits
  EXPECT_EQ(bbs.Read(9), "\xff\xfb\x01 hello");  // no telnet escaping
  bbs.Write("\xff\xf4x");
  std::string received;
  for (int tries = 0; tries < 1000 && received.size() < 3; ++tries) {
    if (line.ByteWaiting()) {
      received += static_cast<char>(line.ReadByte());
    } else {
      pollfd p{line.WaitDescriptor(), POLLIN, 0};
      ::poll(&p, 1, 10);
    }
  }
  EXPECT_EQ(received, "\xff\xf4x");
  EXPECT_FALSE(line.CarrierGone());
  line.CloseLine();
  // The connection was the door's: closing the line ends it, and the BBS sees the end.
  EXPECT_EQ(bbs.Read(1), "");
}

TEST(LoopbackLine, NoListenerIsDeviceUnavailableNamingTheAddress) {
  int port;
  {
    LoopbackListener gone;
    port = gone.Port();
  }  // closed: nothing listens there now
  PosixClock clock;
  PosixLine line(clock);
  OpenRequest request;
  request.loopback_port = port;
  try {
    OpenCallerLine(line, request);
    ADD_FAILURE() << "connected";
  } catch (const RuntimeFailure& failure) {
    EXPECT_EQ(failure.Code(), kErrDeviceUnavailable);
    EXPECT_EQ(failure.Location(), location::kSocketPortConnect);
    EXPECT_NE(failure.Detail().find("127.0.0.1:" + std::to_string(port)), std::string::npos)
        << failure.Detail();
  }
}

// The BBS's end does something other than carry a caller; the door's line ends, and says what.
TEST(LoopbackLine, APeerThatNeverCarriesACallerIsAnUnusableLineSayingWhat) {
  const std::string name_start = "the connection to the BBS's port ";
  const struct {
    const char* what;
    std::function<void(int peer)> peer_does;
    const char* said;  // after the name; empty: an ordinary hang-up
  } cases[] = {
      {"closes at once", [](int peer) { ::shutdown(peer, SHUT_RDWR); },
       " was closed by the other end before the caller sent a byte"},
      {"resets",
       [](int peer) {
         const linger reset{1, 0};
         ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
         // The socket's last reference closed with no linger: a reset. The listener closes
         // what takes the descriptor's place.
         const int null = ::open("/dev/null", O_RDONLY);
         ::dup2(null, peer);
         ::close(null);
       },
       ""},  // replaced below: the system's words
      {"answers with HTTP",
       [](int peer) {
         const std::string answer = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n";
         EXPECT_EQ(::write(peer, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
       },
       " answered as a web server does (\"HTTP/1.1 400 Bad Request\"), not as a BBS's caller"},
      {"answers with HTTP in pieces, then closes",
       [](int peer) {
         EXPECT_EQ(::write(peer, "HTT", 3), 3);
         EXPECT_EQ(::write(peer, "P/1.0 501 Unsupported", 21), 21);
         ::shutdown(peer, SHUT_RDWR);
       },
       " answered as a web server does (\"HTTP/1.0 501 Unsupported\"), not as a BBS's caller"},
      {"a caller who types, then hangs up",
       [](int peer) {
         EXPECT_EQ(::write(peer, "Q", 1), 1);
         ::shutdown(peer, SHUT_RDWR);
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackListener bbs;
    PosixClock clock;
    PosixLine line(clock);
    OpenRequest request;
    request.loopback_port = bbs.Port();
    ASSERT_FALSE(line.OpenLine(request).status.Failed());
    const int peer = bbs.Accept();
    ASSERT_GE(peer, 0);
    c.peer_does(peer);
    for (int waits = 0; waits < 1000 && !line.CarrierGone(); ++waits) {
      pollfd p{line.WaitDescriptor(), POLLIN, 0};
      if (p.fd < 0) break;
      ::poll(&p, 1, 10000);
      line.Pump();  // as the waiter does when the descriptor is readable
      while (line.ByteWaiting()) line.ReadByte();
    }
    ASSERT_TRUE(line.CarrierGone());
    const LineStatus unusable = line.UnusableLine();
    if (std::string(c.what) == "resets") {
      EXPECT_EQ(unusable.detail, name_start + std::to_string(bbs.Port()) +
                                     " failed: Connection reset by peer before the caller sent "
                                     "a byte");
    } else if (std::string(c.said).empty()) {
      EXPECT_FALSE(unusable.Failed()) << unusable.detail;
      continue;
    } else {
      EXPECT_EQ(unusable.detail, name_start + std::to_string(bbs.Port()) + c.said);
    }
    EXPECT_EQ(unusable.code, kErrDeviceUnavailable);
    EXPECT_EQ(unusable.step, LineStep::kLoopback);
  }
}

}  // namespace
}  // namespace door
