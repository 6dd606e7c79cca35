#pragma once

#include <string>

#include "door/platform/line_carrier.h"
#include "door/platform/line_status.h"

namespace door {

// The caller's line on a socket the BBS handed over (DOOR32.SYS line 2). Reads and writes
// never block and never raise SIGPIPE, without changing the descriptor's flags, which the
// BBS shares. The carrier is lost when the peer closes the socket or it fails. Closing
// lets a handed-over descriptor go as it is: the BBS owns the call and carries on with the
// socket. A connection the door made itself (ConnectLoopback) is the door's to close.
class SocketCarrier : public LineCarrier {
 public:
  // Takes the descriptor; one that is not an open socket, or a handed-over one that no
  // caller can be on (a datagram socket, a listening one, one not connected or shut down),
  // is "Device unavailable" at the handle's step saying which, and nothing is taken. With
  // `owned` Close closes it.
  LineStatus Adopt(int descriptor, bool owned = false);

  int Descriptor() const override { return descriptor_; }
  CarrierIo Read(char* buffer, size_t size) override;
  CarrierIo Write(std::string_view bytes) override;
  bool CarrierDetected() override { return !lost_; }
  void DiscardInput() override;
  // Shuts the door's own connection down for writing first; a handed-over one is the BBS's.
  void Drain(std::chrono::milliseconds bound) override;
  bool Carries(int other) const override;
  void Close() override;
  // How the carrier was lost, in words after the socket's name ("was closed by the other
  // end", "failed: Connection reset by peer"); empty while it is not.
  const std::string& Loss() const { return loss_; }

 private:
  int descriptor_ = -1;
  bool lost_ = false;
  bool owned_ = false;
  std::string loss_;
};

// Connects to a TCP port on this machine's loopback address (127.0.0.1, then ::1), where a
// BBS listens for its door; never to any other host. Puts the connected socket in
// *descriptor; a failure is "Device unavailable" naming the address and the system's reason.
LineStatus ConnectLoopback(int port, int* descriptor);

// What an inherited descriptor is, for choosing the line DOOR32.SYS names.
enum class DescriptorKind { kNotOpen, kSocket, kTerminal, kOther };
DescriptorKind ProbeDescriptor(int descriptor);

}  // namespace door
