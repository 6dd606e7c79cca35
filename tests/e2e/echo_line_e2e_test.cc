// A line that sends everything back (the door's socket mode, /SOCKET=port, connected to an
// echo listener): the door reads its own output as the caller's keys, and what that provokes
// must die down, not grow until the caller's time is gone.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/support/node_folder.h"
#include "tests/e2e/support/socket_mode_bbs.h"

namespace vr::e2e {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Starts the door in socket mode and echoes every byte the door sends straight back to it.
class EchoListener : public SocketModeBbs {
 public:
  // Echoes until the door has sent nothing for `quiet` (true), has sent more than `most`
  // bytes, or `bound` has passed (false).
  bool EchoUntilQuiet(std::chrono::milliseconds quiet, size_t most, std::chrono::seconds bound) {
    const auto give_up = SteadyClock::now() + bound;
    auto last_byte = SteadyClock::now();
    char buffer[16384];
    while (SteadyClock::now() < give_up && echoed_ <= most) {
      pollfd p{Line(), POLLIN, 0};
      if (::poll(&p, 1, 50) == 1) {
        const ssize_t got = ::read(Line(), buffer, sizeof buffer);
        if (got <= 0) return false;  // the door hung up
        echoed_ += static_cast<size_t>(got);
        for (ssize_t sent = 0; sent < got;) {
          const ssize_t put = ::write(Line(), buffer + sent, static_cast<size_t>(got - sent));
          if (put <= 0) return false;
          sent += put;
        }
        last_byte = SteadyClock::now();
      } else if (SteadyClock::now() - last_byte >= quiet) {
        return true;
      }
    }
    return false;
  }
  size_t Echoed() const { return echoed_; }

 private:
  size_t echoed_ = 0;
};

// The door plays what its echo types and then waits; the whole exchange stays small.
TEST(EchoingLine, TheDoorsOwnOutputEchoedBackDiesDown) {
  NodeFolder node;
  node.PutConfig("DOOR32.SYS", "ENiGMA");
  node.Put("door32.sys", kSocketModeDoor32);
  EchoListener line;
  ASSERT_TRUE(line.Start(node));
  constexpr size_t kMost = 1024 * 1024;
  EXPECT_TRUE(line.EchoUntilQuiet(std::chrono::seconds(3), kMost, std::chrono::seconds(120)))
      << line.Echoed() << " bytes echoed";
  EXPECT_LT(line.Echoed(), kMost);
  line.HangUp();
  EXPECT_EQ(line.ExitCode(), 0);
  EXPECT_TRUE(node.ErrorLog().empty()) << node.Get("GATWRT.ERR");
}

}  // namespace
}  // namespace vr::e2e
