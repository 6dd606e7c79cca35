#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

namespace door {

// What one read or write on a carrier did.
struct CarrierIo {
  size_t count = 0;           // bytes moved; 0 with carrier_lost false: nothing now
  bool carrier_lost = false;  // end of input, a hang-up, or a failure of the line
};

// One way the caller's bytes travel under the real line: a serial device, an inherited
// socket. Reads and writes never block; the line above waits on the descriptors.
class LineCarrier {
 public:
  virtual ~LineCarrier() = default;
  // The descriptor that becomes readable when bytes or a hang-up arrive; -1 when closed.
  virtual int Descriptor() const = 0;
  // The descriptor that becomes writable when output can go on; the same one unless the
  // carrier reads and writes on two (the standard streams).
  virtual int OutputDescriptor() const { return Descriptor(); }
  virtual CarrierIo Read(char* buffer, size_t size) = 0;
  virtual CarrierIo Write(std::string_view bytes) = 0;
  // False when the carrier is known to be gone without any I/O telling it (the DCD line).
  virtual bool CarrierDetected() = 0;
  // Drops what is waiting to be read.
  virtual void DiscardInput() = 0;
  // Waits, at most `bound`, until what was written has left (door/platform/output_drain.h).
  virtual void Drain(std::chrono::milliseconds bound) = 0;
  // Whether the descriptor `other` is open on this carrier's line.
  virtual bool Carries(int other) const = 0;
  // Restores what opening changed and lets the descriptor go; never hangs the call up.
  virtual void Close() = 0;
};

}  // namespace door
