#include "door/platform/socket_carrier.h"

#include <fcntl.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "door/error_codes.h"
#include "door/platform/output_drain.h"

namespace door {

DescriptorKind ProbeDescriptor(int descriptor) {
  if (descriptor < 0 || ::fcntl(descriptor, F_GETFD) < 0) return DescriptorKind::kNotOpen;
  struct stat status{};
  if (::fstat(descriptor, &status) == 0 && S_ISSOCK(status.st_mode)) return DescriptorKind::kSocket;
  if (::isatty(descriptor)) return DescriptorKind::kTerminal;
  return DescriptorKind::kOther;
}

namespace {

// Why no caller can be on a socket the BBS handed over; empty when one can.
std::string WhyNoCaller(int descriptor) {
  const std::string name = "handle " + std::to_string(descriptor);
  int type = 0;
  socklen_t length = sizeof type;
  if (::getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type != SOCK_STREAM) {
    return name + (type == SOCK_DGRAM ? " is a datagram (UDP) socket" : " is not a stream socket") +
           ", not a caller's connection";
  }
  int listening = 0;
  length = sizeof listening;
  if (::getsockopt(descriptor, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 &&
      listening != 0) {
    return name + " is a listening socket (one that takes calls), not a caller's connection";
  }
  // A TCP connection this side has closed or shut down for writing. (One whose caller has
  // hung up is still a call, which ends as a hang-up does.)
  tcp_info info{};
  length = sizeof info;
  if (::getsockopt(descriptor, IPPROTO_TCP, TCP_INFO, &info, &length) == 0) {
    switch (info.tcpi_state) {
      case TCP_FIN_WAIT1:
      case TCP_FIN_WAIT2:
      case TCP_CLOSING:
      case TCP_TIME_WAIT:
      case TCP_LAST_ACK:
        return name + " is a socket that has been shut down";
      case TCP_CLOSE:
        // Closed, as a fresh socket is too; a path found for it says it was connected once.
        if (info.tcpi_pmtu != 0) return name + " is a socket whose connection has already ended";
        break;
      default:
        break;
    }
  }
  sockaddr_storage peer{};
  length = sizeof peer;
  if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
    return name + " is a socket connected to no caller (" + std::strerror(errno) + ")";
  }
  return {};
}

}  // namespace

LineStatus SocketCarrier::Adopt(int descriptor, bool owned) {
  if (ProbeDescriptor(descriptor) != DescriptorKind::kSocket) {
    return LineStatus{kErrDeviceUnavailable, LineStep::kHandle, {}};
  }
  if (!owned) {
    if (std::string why = WhyNoCaller(descriptor); !why.empty()) {
      return LineStatus{kErrDeviceUnavailable, LineStep::kHandle, std::move(why)};
    }
  }
  descriptor_ = descriptor;
  lost_ = false;
  loss_.clear();
  owned_ = owned;
  // Nothing the door runs (the sysop's shell) inherits the caller's line.
  ::fcntl(descriptor_, F_SETFD, ::fcntl(descriptor_, F_GETFD) | FD_CLOEXEC);
  return {};
}

CarrierIo SocketCarrier::Read(char* buffer, size_t size) {
  if (descriptor_ < 0 || lost_) return CarrierIo{0, lost_};
  const ssize_t got = ::recv(descriptor_, buffer, size, MSG_DONTWAIT);
  if (got > 0) return CarrierIo{static_cast<size_t>(got), false};
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return CarrierIo{};
  lost_ = true;  // the peer closed it (0), reset it, or the socket failed
  loss_ = got == 0 ? "was closed by the other end" : std::string("failed: ") + std::strerror(errno);
  return CarrierIo{0, true};
}

CarrierIo SocketCarrier::Write(std::string_view bytes) {
  if (descriptor_ < 0 || lost_) return CarrierIo{0, lost_};
  const ssize_t put = ::send(descriptor_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  if (put >= 0) return CarrierIo{static_cast<size_t>(put), false};
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return CarrierIo{};
  lost_ = true;
  loss_ = std::string("failed: ") + std::strerror(errno);
  return CarrierIo{0, true};
}

void SocketCarrier::DiscardInput() {
  // What has arrived, and no more: a caller who keeps sending must not hold the door here.
  char scratch[512];
  // At most 128 reads of 512 bytes, so 64 KiB. A hang-up met here sets lost_ through Read.
  for (int chunk = 0; chunk < 128 && descriptor_ >= 0 && !lost_; ++chunk) {
    if (Read(scratch, sizeof scratch).count == 0) break;
  }
}

void SocketCarrier::Drain(std::chrono::milliseconds bound) {
  if (descriptor_ >= 0 && !lost_) DrainOutput(descriptor_, owned_, bound);
}

bool SocketCarrier::Carries(int other) const { return SameOpenObject(descriptor_, other); }

void SocketCarrier::Close() {
  if (owned_ && descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  lost_ = false;
  owned_ = false;
}

LineStatus ConnectLoopback(int port, int* descriptor) {
  int last_error = 0;
  std::string tried;
  for (const int family : {AF_INET, AF_INET6}) {
    sockaddr_storage address{};
    socklen_t length = 0;
    if (family == AF_INET) {
      auto& v4 = reinterpret_cast<sockaddr_in&>(address);
      v4.sin_family = AF_INET;
      v4.sin_port = htons(static_cast<uint16_t>(port));
      v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      length = sizeof v4;
    } else {
      auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
      v6.sin6_family = AF_INET6;
      v6.sin6_port = htons(static_cast<uint16_t>(port));
      v6.sin6_addr = in6addr_loopback;
      length = sizeof v6;
    }
    tried += tried.empty() ? "" : " and ";
    tried += family == AF_INET ? "127.0.0.1:" : "[::1]:";
    tried += std::to_string(port);
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      last_error = errno;
      continue;
    }
    int result;
    do {
      result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), length);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
      const int on = 1;
      // Keys and echoes are small writes a caller waits for.
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      *descriptor = fd;
      return {};
    }
    // Saved before close, which may overwrite errno.
    last_error = errno;
    ::close(fd);
  }
  return LineStatus{kErrDeviceUnavailable, LineStep::kLoopback,
                    "could not connect to the BBS at " + tried + ": " + std::strerror(last_error)};
}

}  // namespace door
