// What the real line does to the bytes on an inherited socket: the telnet filter on the way
// in, 255 doubled and CP437 turned to UTF-8 on the way out, each as the request says.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "door/platform/posix_clock.h"
#include "door/platform/posix_line.h"
#include "door/platform/posix_signals.h"

namespace door {
namespace {

class InheritedSocket : public ::testing::Test {
 protected:
  InheritedSocket() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends_), 0); }
  ~InheritedSocket() override {
    line.CloseLine();
    ::close(ends_[0]);
    ::close(ends_[1]);
  }
  void Open(bool telnet, bool utf8) {
    OpenRequest request;
    request.socket_descriptor = ends_[0];
    request.telnet_filter = telnet;
    request.utf8_output = utf8;
    ASSERT_FALSE(line.OpenLine(request).status.Failed());
  }
  void CallerSends(const std::string& bytes) {
    ASSERT_EQ(::write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The caller's keys as the kit reads them, once the bytes have crossed.
  std::string KeysRead() {
    pollfd ready{line.WaitDescriptor(), POLLIN, 0};
    ::poll(&ready, 1, 5000);
    std::string keys;
    while (line.ByteWaiting()) keys.push_back(static_cast<char>(line.ReadByte()));
    return keys;
  }
  std::string CallerReceives(size_t count) {
    std::string got;
    while (got.size() < count) {
      char buffer[256];
      const ssize_t n = ::read(ends_[1], buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }

  int ends_[2] = {-1, -1};
  PosixSignals signals;
  PosixClock clock;
  PosixLine line{clock};
};

const std::string kWindowSizeThenP("\xFF\xFA\x1F\x00\x50\x00\x18\xFF\xF0P\r\0", 12);

TEST_F(InheritedSocket, TelnetIsFilteredAndA255DoubledByDefault) {
  Open(true, false);
  CallerSends(kWindowSizeThenP);
  EXPECT_EQ(KeysRead(), "P\r");  // the window size's 80 is no "P", CR NUL is one Enter
  line.Send("\xFF\x03");
  line.Flush();
  EXPECT_EQ(CallerReceives(3), "\xFF\xFF\x03");
}

TEST_F(InheritedSocket, WithTheFilterOffEveryByteGoesBothWaysAsItIs) {
  Open(false, false);
  CallerSends(kWindowSizeThenP);
  EXPECT_EQ(KeysRead(), kWindowSizeThenP);
  line.Send("\xFF\x03");
  line.Flush();
  EXPECT_EQ(CallerReceives(2), "\xFF\x03");
}

TEST_F(InheritedSocket, AUtf8CallerGetsTheGlyphsAndTheSequencesAsTheyAre) {
  Open(true, true);
  line.Send("\x1B[1;31m\x03\x04 \xC9\xCD\xBB\xFF\r\n");
  line.Flush();
  EXPECT_EQ(CallerReceives(26), "\x1B[1;31m\u2665\u2666 \u2554\u2550\u2557\u00A0\r\n");
}

}  // namespace
}  // namespace door
