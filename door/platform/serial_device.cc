#include "door/platform/serial_device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "door/error_codes.h"
#include "door/platform/output_drain.h"

namespace door {
namespace {

constexpr auto kDcdCheckInterval = std::chrono::seconds(1);

bool IsRetry(int error_number) {
  return error_number == EAGAIN || error_number == EWOULDBLOCK || error_number == EINTR;
}

}  // namespace

speed_t SpeedConstant(uint32_t bits_per_second) {
  switch (bits_per_second) {
    case 300: return B300;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return B0;
  }
}

LineStatus SerialDevice::Open(const std::string& path, const OpenRequest& request) {
  Close();
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    return LineStatus{kErrDeviceUnavailable, LineStep::kDeviceOpen, path};
  }
  descriptor_ = descriptor;
  owns_descriptor_ = true;
  return Configure(request, LineStep::kDeviceSetup);
}

LineStatus SerialDevice::Adopt(int descriptor, const OpenRequest& request) {
  Close();
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0) return LineStatus{kErrDeviceUnavailable, LineStep::kHandle, {}};
  // Nothing the door runs (the sysop's shell) inherits the caller's line.
  ::fcntl(descriptor, F_SETFD, ::fcntl(descriptor, F_GETFD) | FD_CLOEXEC);
  // The door's reads must never block, but the BBS shares this descriptor's flags: the
  // terminal is opened afresh where it can be, with flags of the door's own.
  const std::string own = "/proc/self/fd/" + std::to_string(descriptor);
  int reopened;
  do {
    reopened = ::open(own.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (reopened < 0 && errno == EINTR);
  if (reopened >= 0) {
    descriptor_ = reopened;
    owns_descriptor_ = true;
    return Configure(request, LineStep::kHandle);
  }
  // No /proc: the shared flags change while the door has the line, and come back on Close.
  descriptor_ = descriptor;
  owns_descriptor_ = false;
  saved_status_flags_ = flags;
  LineStatus status = Configure(request, LineStep::kHandle);
  if (!status.Failed()) ::fcntl(descriptor_, F_SETFL, flags | O_NONBLOCK);
  return status;
}

LineStatus SerialDevice::Configure(const OpenRequest& request, LineStep step) {
  if (::tcgetattr(descriptor_, &saved_) != 0) {
    const int error_number = errno;
    if (owns_descriptor_) ::close(descriptor_);
    descriptor_ = -1;
    return LineStatus{kErrDeviceUnavailable, step, error_number == ENOTTY ? "not a terminal" : ""};
  }
  termios modes = saved_;
  ::cfmakeraw(&modes);
  modes.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSIZE | CLOCAL | HUPCL | CRTSCTS);
  modes.c_cflag |= CS8 | CREAD;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  if (request.flow_control & 1) modes.c_iflag |= IXON | IXOFF;
  if (request.flow_control & 2) modes.c_cflag |= CRTSCTS;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  if (request.speed != 0) {
    const speed_t speed = SpeedConstant(request.speed);
    if (speed != B0) {
      ::cfsetispeed(&modes, speed);
      ::cfsetospeed(&modes, speed);
    }
  }
  if (::tcsetattr(descriptor_, TCSANOW, &modes) != 0) {
    if (owns_descriptor_) ::close(descriptor_);
    descriptor_ = -1;
    return LineStatus{kErrDeviceUnavailable, step, {}};
  }
  // DCD is the carrier when the device reports it and it is on now: a BBS starts the door
  // during a call, so a DCD already off means a cable that does not carry it.
  int lines = 0;
  dcd_watched_ = ::ioctl(descriptor_, TIOCMGET, &lines) == 0 && (lines & TIOCM_CAR) != 0;
  carrier_detected_ = true;
  next_dcd_check_ = clock_.Monotonic() + kDcdCheckInterval;
  lost_ = false;
  return {};
}

CarrierIo SerialDevice::Lost() {
  lost_ = true;
  return CarrierIo{0, true};
}

CarrierIo SerialDevice::Read(char* buffer, size_t size) {
  if (descriptor_ < 0 || lost_) return CarrierIo{0, lost_};
  const ssize_t got = ::read(descriptor_, buffer, size);
  if (got > 0) return CarrierIo{static_cast<size_t>(got), false};
  if (got < 0 && IsRetry(errno)) return CarrierIo{};
  return Lost();  // end of input after a hang-up, EIO from a hung-up terminal, a device gone
}

CarrierIo SerialDevice::Write(std::string_view bytes) {
  if (descriptor_ < 0 || lost_) return CarrierIo{0, lost_};
  const ssize_t put = ::write(descriptor_, bytes.data(), bytes.size());
  if (put >= 0) return CarrierIo{static_cast<size_t>(put), false};
  if (IsRetry(errno)) return CarrierIo{};
  return Lost();
}

bool SerialDevice::CarrierDetected() {
  if (descriptor_ < 0) return true;
  if (lost_) return false;
  if (!dcd_watched_) return true;
  const TimePoint now = clock_.Monotonic();
  if (now >= next_dcd_check_) {
    int lines = 0;
    if (::ioctl(descriptor_, TIOCMGET, &lines) == 0) {
      carrier_detected_ = (lines & TIOCM_CAR) != 0;
    } else if (errno == EIO || errno == ENXIO || errno == ENODEV) {
      carrier_detected_ = false;  // the device went away
    }
    next_dcd_check_ = now + kDcdCheckInterval;
  }
  if (!carrier_detected_) lost_ = true;
  return carrier_detected_;
}

void SerialDevice::DiscardInput() {
  if (descriptor_ >= 0) ::tcflush(descriptor_, TCIFLUSH);
}

void SerialDevice::Drain(std::chrono::milliseconds bound) {
  if (descriptor_ >= 0 && !lost_) DrainOutput(descriptor_, /*shut_down=*/false, bound);
}

bool SerialDevice::Carries(int other) const { return SameOpenObject(descriptor_, other); }

void SerialDevice::Close() {
  if (descriptor_ < 0) return;
  // Output stuck behind a dead line would hold the close for the driver's drain time.
  if (lost_) ::tcflush(descriptor_, TCOFLUSH);
  termios restored = saved_;
  restored.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  ::tcsetattr(descriptor_, TCSANOW, &restored);
  if (owns_descriptor_) {
    ::close(descriptor_);
  } else {
    ::fcntl(descriptor_, F_SETFL, saved_status_flags_);
  }
  descriptor_ = -1;
  owns_descriptor_ = false;
  lost_ = false;
}

}  // namespace door
