#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace door::test {

// A TCP listener on 127.0.0.1 at a port the system chooses, as a BBS opens one for its door
// (or hands its listening socket over by mistake). Closed when it goes.
struct LoopbackListener {
  LoopbackListener() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
         ::listen(fd, 4) == 0;
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  }
  ~LoopbackListener() { ::close(fd); }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int Port() const { return ntohs(address.sin_port); }
  // A new socket connected to it; -1 when that failed.
  int Connect() const {
    const int connected = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(connected, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      return connected;
    }
    ::close(connected);
    return -1;
  }

  int fd = -1;
  bool ok = false;  // bound and listening
  sockaddr_in address{};
};

}  // namespace door::test
