#include "door/platform/socket_carrier.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "door/error_codes.h"
#include "door/error_locations.h"
#include "door/run_end.h"

namespace door {

DescriptorKind ProbeDescriptor(int descriptor) {
  if (descriptor < 0 || ::fcntl(descriptor, F_GETFD) < 0) return DescriptorKind::kNotOpen;
  struct stat status{};
  if (::fstat(descriptor, &status) == 0 && S_ISSOCK(status.st_mode)) return DescriptorKind::kSocket;
  if (::isatty(descriptor)) return DescriptorKind::kTerminal;
  return DescriptorKind::kOther;
}

void SocketCarrier::Adopt(int descriptor) {
  if (ProbeDescriptor(descriptor) != DescriptorKind::kSocket) {
    throw RuntimeFailure(kErrDeviceUnavailable, location::kDoor32Handle);
  }
  descriptor_ = descriptor;
  lost_ = false;
  // Nothing the door runs (the sysop's shell) inherits the caller's line.
  ::fcntl(descriptor_, F_SETFD, ::fcntl(descriptor_, F_GETFD) | FD_CLOEXEC);
}

CarrierIo SocketCarrier::Read(char* buffer, size_t size) {
  if (descriptor_ < 0 || lost_) return CarrierIo{0, lost_};
  const ssize_t got = ::recv(descriptor_, buffer, size, MSG_DONTWAIT);
  if (got > 0) return CarrierIo{static_cast<size_t>(got), false};
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return CarrierIo{};
  lost_ = true;  // the peer closed it (0), reset it, or the socket failed
  return CarrierIo{0, true};
}

CarrierIo SocketCarrier::Write(std::string_view bytes) {
  if (descriptor_ < 0 || lost_) return CarrierIo{0, lost_};
  const ssize_t put = ::send(descriptor_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  if (put >= 0) return CarrierIo{static_cast<size_t>(put), false};
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return CarrierIo{};
  lost_ = true;
  return CarrierIo{0, true};
}

void SocketCarrier::DiscardInput() {
  // What has arrived, and no more: a caller who keeps sending must not hold the door here.
  char scratch[512];
  for (int chunk = 0; chunk < 128 && descriptor_ >= 0 && !lost_; ++chunk) {
    if (Read(scratch, sizeof scratch).count == 0) break;
  }
}

void SocketCarrier::Close() {
  descriptor_ = -1;
  lost_ = false;
}

}  // namespace door
