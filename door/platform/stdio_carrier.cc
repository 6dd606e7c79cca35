#include "door/platform/stdio_carrier.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "door/platform/output_drain.h"

namespace door {
namespace {

bool IsSocket(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && S_ISSOCK(status.st_mode);
}

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

// A descriptor of our own for one side. A terminal or pipe opened again through /proc is a
// new open file, so making it non-blocking leaves the BBS's alone; a socket cannot be opened
// that way and is used with MSG_DONTWAIT instead.
bool StdioCarrier::OpenSide(int descriptor, bool for_output, Side& side) {
  if (::fcntl(descriptor, F_GETFL) < 0) return false;
  side.original = descriptor;
  side.socket = IsSocket(descriptor);
  if (!side.socket) {
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    side.own = ::open(path.c_str(),
                      (for_output ? O_WRONLY : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  }
  if (side.own < 0) {
    side.own = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    if (side.own < 0) return false;
    if (!side.socket) {
      // No /proc: the shared open file must be non-blocking while the line is open.
      side.shared_flags = ::fcntl(side.own, F_GETFL);
      ::fcntl(side.own, F_SETFL, side.shared_flags | O_NONBLOCK);
    }
  }
  if (descriptor == STDIN_FILENO || descriptor == STDOUT_FILENO) {
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    side.saved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    if (null >= 0 && side.saved >= 0) ::dup2(null, descriptor);
    if (null >= 0) ::close(null);
  }
  return true;
}

void StdioCarrier::CloseSide(Side& side) {
  if (side.shared_flags >= 0) ::fcntl(side.own, F_SETFL, side.shared_flags);
  if (side.own >= 0) ::close(side.own);
  if (side.saved >= 0) {
    ::dup2(side.saved, side.original);
    ::close(side.saved);
  }
  side = Side{};
}

bool StdioCarrier::Open(int input, int output) {
  Close();
  if (::fcntl(input, F_GETFL) < 0 || ::fcntl(output, F_GETFL) < 0) return false;
  Side in, out;
  if (!OpenSide(input, false, in)) return false;
  if (!OpenSide(output, true, out)) {
    CloseSide(in);
    return false;
  }
  in_ = in;
  out_ = out;
  input_ = in_.own;
  output_ = out_.own;
  lost_ = false;
  terminal_ = ::isatty(input_) && ::tcgetattr(input_, &saved_modes_) == 0;
  MakeRaw();
  return true;
}

void StdioCarrier::MakeRaw() {
  if (!terminal_) return;
  termios raw = saved_modes_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                        ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(input_, TCSANOW, &raw);  // TCSANOW: what the caller already typed stays
}

void StdioCarrier::Reinitialise() { MakeRaw(); }

CarrierIo StdioCarrier::Read(char* buffer, size_t size) {
  if (input_ < 0 || lost_) return CarrierIo{0, lost_};
  const ssize_t got = in_.socket ? ::recv(input_, buffer, size, MSG_DONTWAIT)
                                 : ::read(input_, buffer, size);
  if (got > 0) return CarrierIo{static_cast<size_t>(got), false};
  if (got < 0 && WouldBlock(errno)) return CarrierIo{};
  lost_ = true;  // end of input, EIO from a hung-up terminal, a reset connection
  return CarrierIo{0, true};
}

CarrierIo StdioCarrier::Write(std::string_view bytes) {
  if (output_ < 0 || lost_) return CarrierIo{0, lost_};
  const ssize_t put = out_.socket
                          ? ::send(output_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
                          : ::write(output_, bytes.data(), bytes.size());
  if (put >= 0) return CarrierIo{static_cast<size_t>(put), false};
  if (WouldBlock(errno)) return CarrierIo{};
  lost_ = true;  // EPIPE, ECONNRESET, EIO
  return CarrierIo{0, true};
}

void StdioCarrier::DiscardInput() {
  // What has arrived, and no more: a caller who keeps sending must not hold the door here.
  char scratch[512];
  for (int chunk = 0; chunk < 128; ++chunk) {
    if (Read(scratch, sizeof scratch).count == 0) break;
  }
}

void StdioCarrier::Drain(std::chrono::milliseconds bound) {
  // The standard streams are the BBS's: a socket among them is not shut down.
  if (IsOpen() && !lost_) DrainOutput(out_.own, /*shut_down=*/false, bound);
}

bool StdioCarrier::Carries(int other) const {
  return IsOpen() && (SameOpenObject(in_.own, other) || SameOpenObject(out_.own, other));
}

void StdioCarrier::Close() {
  if (input_ < 0) return;
  if (terminal_) ::tcsetattr(input_, TCSANOW, &saved_modes_);
  terminal_ = false;
  CloseSide(in_);
  CloseSide(out_);
  input_ = output_ = -1;
  lost_ = false;
}

}  // namespace door
