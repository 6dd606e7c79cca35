#include "door/platform/posix_waiter.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace door {
namespace {

timespec Remaining(Duration left) {
  if (left < Duration::zero()) left = Duration::zero();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
  return timespec{static_cast<time_t>(std::min<long long>(seconds.count(), 86400LL * 365)),
                  static_cast<long>(nanoseconds.count())};
}

constexpr short kTrouble = POLLHUP | POLLERR | POLLNVAL;

}  // namespace

WakeReason PosixWaiter::WaitUntil(TimePoint deadline, bool wake_on_input, WaitSite) {
  bool watch_line = true, watch_console = true;
  for (;;) {
    if (signals_.Pending()) return WakeReason::kSignal;
    if (line_.CarrierGone()) return WakeReason::kCarrierLost;
    if (wake_on_input && (line_.ByteWaiting() || console_.HasPendingKey())) {
      return WakeReason::kInput;
    }
    // Looking for a waiting byte reads the line, and may find the hang-up: a lost line has no
    // descriptor to wait on, so the wait would only end at its deadline.
    if (line_.CarrierGone()) return WakeReason::kCarrierLost;

    const TimePoint now = clock_.Monotonic();
    TimePoint wake = deadline;
    const std::optional<TimePoint> key_deadline = console_.PendingKeyDeadline();
    if (key_deadline) wake = std::min(wake, *key_deadline);

    pollfd watch[4];
    nfds_t count = 0;
    const int signal_fd = signals_.Descriptor();
    const int line_fd = watch_line ? line_.WaitDescriptor() : -1;
    const int console_fd = watch_console ? console_.WaitDescriptor() : -1;
    if (signal_fd >= 0) watch[count++] = {signal_fd, POLLIN, 0};
    const nfds_t line_slot = count;
    if (line_fd >= 0) watch[count++] = {line_fd, POLLIN, 0};
    const nfds_t console_slot = count;
    if (console_fd >= 0) watch[count++] = {console_fd, POLLIN, 0};
    const int resize_fd = signals_.ResizeDescriptor();
    const nfds_t resize_slot = count;
    if (resize_fd >= 0) watch[count++] = {resize_fd, POLLIN, 0};

    // Past the deadline the descriptors are still looked at once, without waiting, so that
    // what has arrived is in the buffers when the wait returns.
    const timespec timeout = Remaining(wake - now);
    const int ready = ::ppoll(watch, count, &timeout, nullptr);
    ++wake_count_;
    if (ready < 0 && errno != EINTR) return WakeReason::kDeadline;

    if (ready > 0) {
      if (line_fd >= 0 && watch[line_slot].revents != 0) {
        line_.Pump();
        if (watch[line_slot].revents & kTrouble) watch_line = false;
      }
      if (console_fd >= 0 && watch[console_slot].revents != 0) {
        console_.Pump();
        if (watch[console_slot].revents & kTrouble) watch_console = false;
        // The sysop's terminal went away: news for an input that waits (a chat ends with it).
        if (wake_on_input && !console_.Attached()) return WakeReason::kInput;
      }
    }
    if (key_deadline && clock_.Monotonic() >= *key_deadline) console_.Pump();
    // The terminal was resized: an input that waits draws the local screen again.
    if (resize_fd >= 0 && watch[resize_slot].revents != 0 && signals_.TakeResize() &&
        wake_on_input) {
      return WakeReason::kInput;
    }

    if (signals_.Pending()) return WakeReason::kSignal;
    if (line_.CarrierGone()) return WakeReason::kCarrierLost;
    if (wake_on_input && (line_.ByteWaiting() || console_.HasPendingKey())) {
      return WakeReason::kInput;
    }
    if (clock_.Monotonic() >= deadline) return WakeReason::kDeadline;
  }
}

}  // namespace door
