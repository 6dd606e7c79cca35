#pragma once

#include <sys/types.h>

#include "tests/e2e/support/node_folder.h"
#include "tests/support/loopback_listener.h"

namespace vr::e2e {

// DOOR32.SYS of a BBS in socket mode (ENiGMA's): -1 on line 2, the port among the door's
// arguments.
inline constexpr const char* kSocketModeDoor32 =
    "2\r\n-1\r\n38400\r\nENiGMA BBS\r\n7\r\nGrace Hopper\r\nAmazing\r\n10\r\n60\r\n1\r\n1\r\n";

// The BBS's side of its socket mode: it listens on a loopback port, starts the door with the
// port on its command line and takes the connection the door makes.
class SocketModeBbs {
 public:
  SocketModeBbs() = default;
  ~SocketModeBbs();
  SocketModeBbs(const SocketModeBbs&) = delete;
  SocketModeBbs& operator=(const SocketModeBbs&) = delete;

  // Runs the door in the folder with "VR.CFG /SOCKET=port", the standard streams on /dev/null
  // (so the caller can only be on the socket), and takes its connection.
  bool Start(const NodeFolder& node);
  // The connection the door made; -1 before it came and after HangUp.
  int Line() const { return line_; }
  void HangUp();
  // The door's exit code once it has ended (1000 + the signal when a signal ended it).
  int ExitCode();

 private:
  door::test::LoopbackListener listener_;
  int line_ = -1;
  pid_t child_ = -1;
};

}  // namespace vr::e2e
