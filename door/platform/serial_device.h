#pragma once

#include <string>
#include <termios.h>

#include "door/platform/clock.h"
#include "door/platform/line_carrier.h"
#include "door/platform/line_status.h"
#include "door/platform/caller_line.h"

namespace door {

// A direct port: the serial device the sysop named for the port (DOOR_COM1=/dev/ttyS0), or
// a terminal handle a BBS passed in DOOR32.SYS.
//
// The device is put in raw 8-bit mode with the flow control asked for and modem control on
// (CLOCAL off), so that a modem dropping DCD hangs the device up and wakes the wait at once.
// Where the device reports its modem lines, DCD is read as well, at most once a second; a
// device without them (a pseudo-terminal, a cable without DCD) shows a hang-up as end of
// input or EIO. Closing
// restores the settings it found, except that it never hangs up: the BBS owns the call, so
// HUPCL is cleared before the descriptor goes.
class SerialDevice : public LineCarrier {
 public:
  explicit SerialDevice(Clock& clock) : clock_(clock) {}
  ~SerialDevice() override { Close(); }
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;

  // Opens the device without making it the controlling terminal. A device that cannot be
  // opened (the open's step) or is no terminal (the setup's step) is "Device unavailable",
  // and nothing stays open.
  LineStatus Open(const std::string& path, const OpenRequest& request);
  // Takes a terminal descriptor the BBS opened; it is set up the same way, its flags are
  // left as the BBS set them, and it stays open on Close. A descriptor that is no terminal
  // is "Device unavailable" at the handle's step.
  LineStatus Adopt(int descriptor, const OpenRequest& request);

  int Descriptor() const override { return descriptor_; }
  CarrierIo Read(char* buffer, size_t size) override;
  CarrierIo Write(std::string_view bytes) override;
  bool CarrierDetected() override;
  void DiscardInput() override;
  void Drain(std::chrono::milliseconds bound) override;
  bool Carries(int other) const override;
  void Close() override;

  // Whether DCD is read as the carrier (the device reports it, and it was on at the open).
  bool WatchesDcd() const { return dcd_watched_; }

 private:
  LineStatus Configure(const OpenRequest& request, LineStep step);
  CarrierIo Lost();

  Clock& clock_;
  int descriptor_ = -1;
  bool owns_descriptor_ = false;
  int saved_status_flags_ = 0;   // an adopted descriptor's flags, put back on Close
  termios saved_{};
  bool dcd_watched_ = false;
  bool lost_ = false;
  bool carrier_detected_ = true;
  TimePoint next_dcd_check_{};
};

// The termios speed constant for a line speed in bits per second, or B0 when there is none.
speed_t SpeedConstant(uint32_t bits_per_second);

}  // namespace door
