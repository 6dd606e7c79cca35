#pragma once

#include <termios.h>

#include "door/platform/line_carrier.h"

namespace door {

// The caller's line on the door's standard input and output, as a Linux BBS hands them to a
// native door: a pipe, a socket or a pseudo-terminal.
//
// The BBS shares these descriptors, so their flags are never changed: the carrier reads and
// writes through descriptors of its own (a terminal or pipe opened afresh, a socket used with
// per-call flags), all close-on-exec. While the line is open the standard streams themselves
// are /dev/null, so that nothing the door runs inherits the line and no stray write reaches
// the caller. A terminal is put in raw mode (8-bit, no echo, no line editing, no CR/LF
// translation) and restored on Close.
class StdioCarrier : public LineCarrier {
 public:
  StdioCarrier() = default;
  ~StdioCarrier() override { Close(); }
  StdioCarrier(const StdioCarrier&) = delete;
  StdioCarrier& operator=(const StdioCarrier&) = delete;

  // Takes the two descriptors; false (and nothing changed) when either is not open.
  bool Open(int input, int output);
  bool IsOpen() const { return input_ >= 0; }
  // Puts a terminal in raw mode again, without flushing what it holds.
  void Reinitialise();

  int Descriptor() const override { return input_; }
  int OutputDescriptor() const override { return output_; }
  CarrierIo Read(char* buffer, size_t size) override;
  CarrierIo Write(std::string_view bytes) override;
  bool CarrierDetected() override { return !lost_; }
  void DiscardInput() override;
  void Drain(std::chrono::milliseconds bound) override;
  bool Carries(int other) const override;
  void Close() override;

 private:
  struct Side {
    int original = -1;        // the descriptor the door was given (0 or 1)
    int own = -1;             // ours: non-blocking, close-on-exec
    int saved = -1;           // a copy of the original, to put back when it was replaced
    bool socket = false;      // used with per-call flags
    int shared_flags = -1;    // the original's status flags, when O_NONBLOCK had to be set
  };
  static bool OpenSide(int descriptor, bool for_output, Side& side);
  static void CloseSide(Side& side);
  void MakeRaw();

  Side in_, out_;
  int input_ = -1, output_ = -1;
  bool lost_ = false;
  bool terminal_ = false;
  termios saved_modes_{};
};

}  // namespace door
