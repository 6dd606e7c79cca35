#pragma once

#include <functional>
#include <string>

#include "door/platform/clock.h"
#include "door/platform/line_carrier.h"
#include "door/platform/serial_device.h"
#include "door/platform/caller_line.h"
#include "door/platform/socket_carrier.h"
#include "door/platform/stdio_carrier.h"
#include "door/platform/telnet_filter.h"
#include "door/platform/utf8_output.h"

namespace door {

// The caller's line on Linux. What carries it is chosen by the open request: the standard
// streams (/FD), an inherited socket or terminal handle, or the serial device of a direct
// port; with none of them nothing is opened and the carrier counts as present.
//
// Received bytes wait in the line's own buffer; Pump moves what the descriptor has into it
// without blocking, so the waiter can sleep on the descriptor. A read that brings bytes and
// fewer than it asked for has emptied the descriptor: looking for a waiting byte then asks
// the kernel nothing more until the waiter finds the descriptor readable again, so a key
// costs the read that brings it and no read that finds nothing. A send that cannot go on for
// the send timeout (300 seconds: a caller who stopped reading, a stray XOFF) marks the
// carrier lost, so a write never blocks forever. SIGPIPE is ignored while a line is open.
//
// Sends are gathered and written at the kit's next flush, or once a page's worth waits, so a
// screen costs the kernel one write rather than one for every print.
class PosixLine : public CallerLine {
 public:
  explicit PosixLine(Clock& clock, int input = 0, int output = 1)
      : clock_(clock), input_(input), output_(output), serial_(clock) {}
  ~PosixLine() override { CloseLine(); }
  PosixLine(const PosixLine&) = delete;
  PosixLine& operator=(const PosixLine&) = delete;

  LineOpened OpenLine(const OpenRequest& request) override;
  void CloseLine() override;
  void PurgeInput() override;
  bool ByteWaiting() override;
  uint8_t ReadByte() override;
  void Send(std::string_view bytes) override;
  void Flush() override;
  bool CarrierGone() override;
  LineStatus UnusableLine() const override { return unusable_; }
  bool CarriesStandardError() const override;
  int WaitDescriptor() const override;
  void Pump() override;

  void SetSendTimeout(Duration timeout) { send_timeout_ = timeout; }
  // What makes a blocked send give up at once: an ending signal must not wait out the send
  // timeout. `descriptor` becomes readable when one arrives (the waiter's signal pipe);
  // `pending` tells that one has arrived, also after the pipe was read.
  void SetSendInterrupt(int descriptor, std::function<bool()> pending) {
    interrupt_descriptor_ = descriptor;
    interrupt_pending_ = std::move(pending);
  }

  // The receive buffer holds this much; more, unread, is dropped as by a UART that overruns.
  static constexpr size_t kReceiveLimit = 64 * 1024;
  // How long closing waits for the last output to leave.
  static constexpr std::chrono::milliseconds kDrainBound{2000};

 private:
  void Received(const char* bytes, size_t count);
  // A socket's first bytes, until it is known to carry a caller: an HTTP answer is a web
  // server's, and ends the line once its status line is in. False when the bytes are not a
  // caller's to take.
  bool HeardOnSocket(const char* bytes, size_t count);
  // The carrier was just found lost: remembered as unusable when it never brought a caller's
  // byte.
  void NoteLoss();
  void NoteWebServer();
  // Moves what the descriptor has into the receive buffer, a bounded number of reads.
  void ReadDescriptor();

  Clock& clock_;
  int input_, output_;
  StdioCarrier stdio_;
  SocketCarrier socket_;
  SerialDevice serial_;
  TelnetFilter telnet_;
  Utf8Output utf8_;
  bool translate_utf8_ = false;
  LineCarrier* carrier_ = nullptr;  // the open one, or none
  bool open_ = false;
  bool filter_telnet_ = false;
  bool lost_ = false;
  // A socket line: its name in messages and the open's step; what it brought first.
  std::string socket_name_;
  LineStep socket_step_ = LineStep::kNone;
  size_t heard_ = 0;
  std::string first_heard_;
  LineStatus unusable_;
  std::string received_;
  std::string gathered_;  // output not yet written, already translated for the carrier
  size_t read_at_ = 0;
  bool drained_ = false;  // the last read emptied the descriptor; the waiter has not woken since
  Duration send_timeout_ = std::chrono::seconds(300);
  int interrupt_descriptor_ = -1;
  std::function<bool()> interrupt_pending_;
  uint16_t answer_ = 0;
};

}  // namespace door
