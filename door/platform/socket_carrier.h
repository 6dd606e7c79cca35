#pragma once

#include "door/platform/line_carrier.h"

namespace door {

// The caller's line on a socket the BBS handed over (DOOR32.SYS line 2). Reads and writes
// never block and never raise SIGPIPE, without changing the descriptor's flags, which the
// BBS shares. The carrier is lost when the peer closes the socket or it fails. Closing
// lets the descriptor go as it is: the BBS owns the call and carries on with the socket.
class SocketCarrier : public LineCarrier {
 public:
  // Takes the descriptor; one that is not an open socket throws RuntimeFailure
  // "Device unavailable" at the DOOR32.SYS handle's location.
  void Adopt(int descriptor);

  int Descriptor() const override { return descriptor_; }
  CarrierIo Read(char* buffer, size_t size) override;
  CarrierIo Write(std::string_view bytes) override;
  bool CarrierDetected() override { return !lost_; }
  void DiscardInput() override;
  void Close() override;

 private:
  int descriptor_ = -1;
  bool lost_ = false;
};

// What an inherited descriptor is, for choosing the line DOOR32.SYS names.
enum class DescriptorKind { kNotOpen, kSocket, kTerminal, kOther };
DescriptorKind ProbeDescriptor(int descriptor);

}  // namespace door
