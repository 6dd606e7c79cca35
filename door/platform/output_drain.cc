#include "door/platform/output_drain.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

namespace door {
namespace {

using Steady = std::chrono::steady_clock;

// How long a pseudo-terminal's reader is given: a BBS relaying it reads within milliseconds
// of the bytes arriving, so this covers a loaded machine; the caller is reading "Please wait
// while ... reloads." meanwhile.
constexpr std::chrono::milliseconds kPseudoTerminalMoment{500};
// One look at the queue to the next.
constexpr std::chrono::milliseconds kLookEvery{10};

// Unix 98 pseudo-terminal slaves (/dev/pts/N) have majors 136-143.
bool IsPseudoTerminal(const struct stat& status) {
  const unsigned major_number = major(status.st_rdev);
  return S_ISCHR(status.st_mode) && major_number >= 136 && major_number <= 143;
}

// Bytes still queued, or -1 when the system cannot say (or the line has failed).
int Queued(int descriptor, bool socket) {
  int queued = 0;
  const unsigned long request = socket ? SIOCOUTQ : TIOCOUTQ;
  return ::ioctl(descriptor, request, &queued) == 0 ? queued : -1;
}

// Sleeps a little, or less when the descriptor fails or hangs up meanwhile.
void SleepOrFailure(int descriptor, std::chrono::milliseconds most) {
  pollfd watch{descriptor, 0, 0};  // no events: only an error or a hang-up wakes it
  ::poll(&watch, 1, static_cast<int>(std::max<long long>(most.count(), 0)));
}

}  // namespace

void DrainOutput(int descriptor, bool shut_down, std::chrono::milliseconds bound) {
  if (descriptor < 0) return;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return;
  const bool socket = S_ISSOCK(status.st_mode);
  const bool terminal = !socket && ::isatty(descriptor) != 0;
  if (!socket && !terminal) return;  // a pipe or a file: written is as far as it goes
  if (socket && shut_down) ::shutdown(descriptor, SHUT_WR);
  const Steady::time_point give_up = Steady::now() + bound;
  while (Queued(descriptor, socket) > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Steady::now());
    if (left.count() <= 0) return;
    SleepOrFailure(descriptor, std::min(left, kLookEvery));
  }
  if (terminal && IsPseudoTerminal(status)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Steady::now());
    SleepOrFailure(descriptor, std::min(left, kPseudoTerminalMoment));
  }
}

bool SameOpenObject(int a, int b) {
  struct stat first {}, second {};
  if (a < 0 || b < 0 || ::fstat(a, &first) != 0 || ::fstat(b, &second) != 0) return false;
  if (S_ISCHR(first.st_mode) && S_ISCHR(second.st_mode)) return first.st_rdev == second.st_rdev;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace door
