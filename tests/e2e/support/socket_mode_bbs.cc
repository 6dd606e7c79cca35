/*
 * Plays a BBS that gives its door a port rather than an open socket: Start forks, the child runs
 * the door in the node folder, and the parent takes the connection it makes back. ExitCode waits
 * for the child; without that call, the destructor kills and reaps it.
 */
#include "tests/e2e/support/socket_mode_bbs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace vr::e2e {

SocketModeBbs::~SocketModeBbs() {
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  if (line_ >= 0) ::close(line_);
}

bool SocketModeBbs::Start(const NodeFolder& node) {
  if (!listener_.ok) return false;
  child_ = ::fork();
  if (child_ == 0) {
    if (::chdir(node.Path().c_str()) != 0) ::_exit(126);
    const int null_fd = ::open("/dev/null", O_RDWR);
    ::dup2(null_fd, 0);
    ::dup2(null_fd, 1);
    ::dup2(null_fd, 2);
    std::string program = VR_BINARY_DIR "/virelanthorne";
    std::string config = "VR.CFG";
    std::string option = "/SOCKET=" + std::to_string(listener_.Port());
    char* argv[] = {program.data(), config.data(), option.data(), nullptr};
    char* environment[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    ::execve(argv[0], argv, environment);
    ::_exit(127);
  }
  // Waits at most 20 seconds, so a door that never connects gives false instead of blocking
  // accept4.
  pollfd p{listener_.fd, POLLIN, 0};
  if (::poll(&p, 1, 20000) != 1) return false;
  line_ = ::accept4(listener_.fd, nullptr, nullptr, SOCK_CLOEXEC);
  return line_ >= 0;
}

void SocketModeBbs::HangUp() {
  if (line_ >= 0) ::close(line_);
  line_ = -1;
}

int SocketModeBbs::ExitCode() {
  int status = 0;
  ::waitpid(child_, &status, 0);
  // The id is free for reuse once reaped, so the destructor must not signal it.
  child_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

}  // namespace vr::e2e
