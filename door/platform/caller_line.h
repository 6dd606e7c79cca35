#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/platform/line_status.h"

namespace door {

// What the kit passes when it opens the caller's line.
struct OpenRequest {
  int port = 0;              // 1-15; COM port number for a direct port
  uint16_t irq = 0;          // interrupt line for a direct port (accepted, no effect on Linux)
  int data_bits = 0;         // 0: leave as the BBS set it
  int parity = 0;            // 0: leave as the BBS set it
  uint32_t speed = 0;        // 0: leave the line's speed
  int flow_control = 3;      // 3: RTS/CTS and XON/XOFF
  bool use_fossil = false;   // the caller is on the standard streams (/FD)
  // Which carrier to open when use_fossil is false: an inherited socket or terminal handle
  // (socket_descriptor >= 0), else the serial device at device_path (empty: none configured).
  int socket_descriptor = -1;
  std::string device_path;
  // A TCP port on the loopback address the BBS listens on: the line connects to it and the
  // caller is on that socket (taken before socket_descriptor and device_path). 0: none.
  int loopback_port = 0;
  bool telnet_filter = true;  // filter telnet commands from a socket's input, double 255 out
  bool utf8_output = false;   // translate the CP437 output to UTF-8 (DOOR_CHARSET=UTF-8)
};

// A line gathers at most this much output (more than any screen) before it writes it unasked.
inline constexpr size_t kLineGatherLimit = 16 * 1024;

// The answer a line gives to an open through the standard-streams path when the line is usable.
inline constexpr uint16_t kFossilSignature = 0x1954;

// The caller's line, whatever carries it: the standard streams, a socket, a serial device.
// Bytes received are kept in the line's own buffer; Pump() moves whatever the descriptor has
// into it without blocking, so a waiter can watch the descriptor and the kit can poll cheaply.
class CallerLine {
 public:
  virtual ~CallerLine() = default;
  // Opens the line. The answer is the status word: kFossilSignature when the standard-streams
  // line answered; for a direct port, the irq passed in. A line that cannot be opened says
  // which step failed, with the error table's code; nothing is open then.
  virtual LineOpened OpenLine(const OpenRequest& request) = 0;
  // Releases the line and restores what it changed; does nothing when no line is open. What
  // was sent leaves first, within a short bound (a BBS that relays the line stops when the
  // door's process ends).
  virtual void CloseLine() = 0;
  virtual void PurgeInput() = 0;
  virtual bool ByteWaiting() = 0;
  // The next received byte, 0 when none is waiting.
  virtual uint8_t ReadByte() = 0;
  // Sends the bytes in order. A line may gather them and write them at the next flush (or
  // when a page's worth is waiting). A line that fails or stays blocked too long is marked as
  // having lost its carrier; the send then returns and the kit delivers the carrier event.
  virtual void Send(std::string_view bytes) = 0;
  // Writes out what was gathered; the kit flushes before it waits and before it lets the line
  // go. The same limits and carrier loss as a send.
  virtual void Flush() {}
  // True when the carrier is gone; false when no line is open.
  virtual bool CarrierGone() = 0;
  // Once the carrier is gone: failed when the line was never a caller's (a socket that ended
  // or failed before it brought a byte, or one that answered as a web server does), saying
  // what happened, with the open's step; success for a hang-up of a call that was under way.
  virtual LineStatus UnusableLine() const { return {}; }
  // The process's standard error stream is written on the caller's open line (a BBS that runs
  // the door on one pseudo-terminal for all three streams).
  virtual bool CarriesStandardError() const { return false; }

  // For the waiter: the descriptor that becomes readable when bytes or a hang-up arrive,
  // or -1 when there is none (no line open, or a fake).
  virtual int WaitDescriptor() const = 0;
  // Reads what the descriptor has into the receive buffer without blocking; notes a hang-up.
  virtual void Pump() = 0;
};

}  // namespace door
