#pragma once

#include <array>
#include <csignal>

namespace door {

// The signals that end a call (SIGHUP, SIGTERM, SIGINT) become an event the kit delivers
// between steps: the handler only writes a byte to a pipe, which also wakes the waiter.
// SIGWINCH (the door's terminal was resized) only wakes the waiter, through a pipe of its own,
// so the local screen is drawn again at once. SIGPIPE and SIGXFSZ are ignored, so a write to a closed line or past a file-size limit
// fails with an error instead of killing the door. The previous dispositions come back when
// the object goes. One object at a time owns the signals.
class PosixSignals {
 public:
  PosixSignals();
  ~PosixSignals();
  PosixSignals(const PosixSignals&) = delete;
  PosixSignals& operator=(const PosixSignals&) = delete;

  // Readable once an ending signal has arrived.
  int Descriptor() const { return pipe_[0]; }
  // True once an ending signal has arrived; it stays true for the rest of the run.
  bool Pending();
  // Readable after the terminal was resized; TakeResize empties it.
  int ResizeDescriptor() const { return resize_pipe_[0]; }
  // True once after the terminal was resized.
  bool TakeResize();

 private:
  static constexpr std::array<int, 6> kSignals = {SIGHUP,  SIGTERM, SIGINT,
                                                   SIGPIPE, SIGXFSZ, SIGWINCH};
  int pipe_[2] = {-1, -1};
  int resize_pipe_[2] = {-1, -1};
  int previous_write_end_ = -1;
  int previous_resize_write_end_ = -1;
  bool pending_ = false;
  std::array<struct sigaction, kSignals.size()> previous_{};
};

}  // namespace door
