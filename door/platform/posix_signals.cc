/*
 * Turns asynchronous signals into bytes on two non-blocking pipes, so that ordinary code can poll
 * for them and act outside the handlers. The constructor publishes the write ends in file-level
 * variables before it installs the handlers; Pending and TakeResize later drain the read ends. The
 * destructor restores the dispositions before it closes the pipes.
 */
#include "door/platform/posix_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace door {
namespace {

// A signal handler can reach no object: the pipe's write end is what it needs, and a flag
// spares the kit a read of the pipe at every step.
volatile sig_atomic_t signal_write_end = -1;
volatile sig_atomic_t signal_arrived = 0;
volatile sig_atomic_t resize_write_end = -1;

void OnEndingSignal(int) {
  // The write may change errno while the interrupted code has yet to read its own.
  const int saved_errno = errno;
  const char byte = 1;
  signal_arrived = 1;
  // A full pipe fails this write harmlessly: the bytes already queued keep the read end readable.
  if (signal_write_end >= 0) (void)!::write(signal_write_end, &byte, 1);
  errno = saved_errno;
}

void OnResize(int) {
  const int saved_errno = errno;
  const char byte = 1;
  if (resize_write_end >= 0) (void)!::write(resize_write_end, &byte, 1);
  errno = saved_errno;
}

}  // namespace

PosixSignals::PosixSignals() {
  // Without a pipe an ending signal wakes no poll, but Pending still sees it through
  // signal_arrived.
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) pipe_[0] = pipe_[1] = -1;
  previous_write_end_ = signal_write_end;
  signal_write_end = pipe_[1];
  signal_arrived = 0;
  if (::pipe2(resize_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) resize_pipe_[0] = resize_pipe_[1] = -1;
  previous_resize_write_end_ = resize_write_end;
  resize_write_end = resize_pipe_[1];
  for (size_t i = 0; i < kSignals.size(); ++i) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    const bool ending = kSignals[i] == SIGHUP || kSignals[i] == SIGTERM || kSignals[i] == SIGINT;
    action.sa_handler = ending ? &OnEndingSignal : kSignals[i] == SIGWINCH ? &OnResize : SIG_IGN;
    action.sa_flags = SA_RESTART;  // file operations go on; the waiter's poll still wakes
    ::sigaction(kSignals[i], &action, &previous_[i]);
  }
}

PosixSignals::~PosixSignals() {
  for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
  signal_write_end = previous_write_end_;
  resize_write_end = previous_resize_write_end_;
  for (int end : resize_pipe_) {
    if (end >= 0) ::close(end);
  }
  if (pipe_[0] >= 0) ::close(pipe_[0]);
  if (pipe_[1] >= 0) ::close(pipe_[1]);
}

bool PosixSignals::TakeResize() {
  bool resized = false;
  char drained[64];
  // Resizes coalesce: three queued bytes go in one read, the next fails with EAGAIN, and the
  // caller gets a single true.
  while (resize_pipe_[0] >= 0 && ::read(resize_pipe_[0], drained, sizeof drained) > 0) {
    resized = true;
  }
  return resized;
}

bool PosixSignals::Pending() {
  // Once pending_ is set the pipe is left alone, so bytes from later signals stay in it.
  if (pending_ || signal_arrived == 0) return pending_;
  char drained[64];
  while (pipe_[0] >= 0 && ::read(pipe_[0], drained, sizeof drained) > 0) {
  }
  pending_ = true;
  return pending_;
}

}  // namespace door
