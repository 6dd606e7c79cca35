// A line that sends everything back (the door's socket mode, /SOCKET=port, connected to an
// echo listener): the door reads its own output as the caller's keys, and what that provokes
// must die down, not grow until the caller's time is gone.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/support/node_folder.h"

namespace vr::e2e {
namespace {

using SteadyClock = std::chrono::steady_clock;

// DOOR32.SYS of a BBS in socket mode: -1 on line 2, the port on the door's command line.
const char* const kSocketModeDoor32 =
    "2\r\n-1\r\n38400\r\nENiGMA BBS\r\n7\r\nGrace Hopper\r\nAmazing\r\n10\r\n60\r\n1\r\n1\r\n";

// Listens on a loopback port, starts the door with that port and echoes every byte the door
// sends straight back to it.
class EchoListener {
 public:
  EchoListener() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener_, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~EchoListener() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    if (line_ >= 0) ::close(line_);
    ::close(listener_);
  }

  bool Start(const NodeFolder& node) {
    child_ = ::fork();
    if (child_ == 0) {
      if (::chdir(node.Path().c_str()) != 0) ::_exit(126);
      const int null_fd = ::open("/dev/null", O_RDWR);
      ::dup2(null_fd, 0);
      ::dup2(null_fd, 1);
      ::dup2(null_fd, 2);
      std::string program = VR_BINARY_DIR "/virelanthorne";
      std::string config = "VR.CFG";
      std::string option = "/SOCKET=" + std::to_string(port_);
      char* argv[] = {program.data(), config.data(), option.data(), nullptr};
      char* environment[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
      ::execve(argv[0], argv, environment);
      ::_exit(127);
    }
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 20000) != 1) return false;
    line_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    return line_ >= 0;
  }

  // Echoes until the door has sent nothing for `quiet` (true), has sent more than `most`
  // bytes, or `bound` has passed (false).
  bool EchoUntilQuiet(std::chrono::milliseconds quiet, size_t most, std::chrono::seconds bound) {
    const auto give_up = SteadyClock::now() + bound;
    auto last_byte = SteadyClock::now();
    char buffer[16384];
    while (SteadyClock::now() < give_up && echoed_ <= most) {
      pollfd p{line_, POLLIN, 0};
      if (::poll(&p, 1, 50) == 1) {
        const ssize_t got = ::read(line_, buffer, sizeof buffer);
        if (got <= 0) return false;  // the door hung up
        echoed_ += static_cast<size_t>(got);
        for (ssize_t sent = 0; sent < got;) {
          const ssize_t put = ::write(line_, buffer + sent, static_cast<size_t>(got - sent));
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
  void HangUp() {
    ::close(line_);
    line_ = -1;
  }
  int ExitCode() {
    int status = 0;
    ::waitpid(child_, &status, 0);
    child_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }

 private:
  int listener_ = -1;
  int line_ = -1;
  int port_ = 0;
  pid_t child_ = -1;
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
