// The last output leaves before the line is let go: a BBS that relays the door stops reading
// when the door's process ends. The wait is on the real system's queues, so these tests wait
// for them too, each within a bound.
#include "door/platform/output_drain.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

namespace door {
namespace {

using Steady = std::chrono::steady_clock;
using std::chrono::milliseconds;

class Pair : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends_), 0); }
  void TearDown() override {
    for (int end : ends_) ::close(end);
  }
  int door() const { return ends_[0]; }
  int bbs() const { return ends_[1]; }
  std::string ReadAll(int fd) {
    std::string got;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    return got;
  }
  int ends_[2] = {-1, -1};
};

TEST_F(Pair, TheWaitLastsUntilTheReaderHasReadOrTheBoundHasPassed) {
  ASSERT_EQ(::write(door(), "farewell", 8), 8);
  Steady::time_point start = Steady::now();
  DrainOutput(door(), /*shut_down=*/false, milliseconds(150));
  EXPECT_GE(Steady::now() - start, milliseconds(100)) << "it did not wait for the reader";

  char buffer[16];
  ASSERT_EQ(::read(bbs(), buffer, sizeof buffer), 8);
  start = Steady::now();
  DrainOutput(door(), /*shut_down=*/false, std::chrono::seconds(20));
  EXPECT_LT(Steady::now() - start, std::chrono::seconds(10)) << "an empty queue was waited on";
}

TEST_F(Pair, TheDoorsOwnConnectionIsShutDownSoTheReaderSeesTheEndAfterTheLastByte) {
  ASSERT_EQ(::write(door(), "farewell", 8), 8);
  auto read = std::async(std::launch::async, [this] { return ReadAll(bbs()); });
  DrainOutput(door(), /*shut_down=*/true, std::chrono::seconds(20));
  ASSERT_EQ(read.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(read.get(), "farewell");  // and then the end, while the door's socket is open
}

TEST(OutputDrain, SameOpenObjectKnowsATerminalOrSocketUnderAnotherDescriptor) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const int reopened = ::open(("/proc/self/fd/" + std::to_string(slave)).c_str(), O_RDWR);
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const int copy = ::dup(pair[0]);
  const int null = ::open("/dev/null", O_RDWR);
  EXPECT_TRUE(SameOpenObject(slave, reopened));
  EXPECT_TRUE(SameOpenObject(pair[0], copy));
  EXPECT_FALSE(SameOpenObject(pair[0], pair[1]));
  EXPECT_FALSE(SameOpenObject(slave, null));
  EXPECT_FALSE(SameOpenObject(slave, master));
  EXPECT_FALSE(SameOpenObject(-1, slave));
  for (int fd : {master, slave, reopened, pair[0], pair[1], copy, null}) ::close(fd);
}

}  // namespace
}  // namespace door
