#pragma once

#include <cstdint>
#include <string>

#include "door/call_info.h"
#include "door/environment.h"
#include "door/platform/caller_line.h"
#include "door/platform/socket_carrier.h"

namespace door {

// The line a DOOR32.SYS call is on. BBSes disagree on lines 1-2 (comm type and handle):
// some write comm type 2 with a socket, some 2 with -1 for a door on the standard streams,
// some 0 with a real socket. So the handle decides where there is one.
enum class Door32Line { kStandardStreams, kSocket, kTerminal, kLocal };

// With /FD the standard streams, whatever the file says. Otherwise the descriptor line 2
// names when it is a socket, or a terminal for comm type 1; -1 is the standard streams for
// comm types 1 and 2 and a local call for 0. A handle that names no usable descriptor throws
// RuntimeFailure "Device unavailable" at its own location.
Door32Line ChooseDoor32Line(bool fossil, int comm_type, int32_t handle, DescriptorKind kind);

// What the line choice goes by: the command line's /SOCKET= port and /FD, and the call's facts.
struct LineFacts {
  int socket_port = 0;   // /SOCKET=: the BBS listens on this loopback port
  bool fossil = false;   // the caller is on the standard streams
  int16_t bbs_kind = 0;  // which drop file the call came with
  int comm_type = 0;     // DOOR32.SYS line 1
  int32_t handle = -1;   // DOOR32.SYS line 2
  DescriptorKind handle_kind = DescriptorKind::kNotOpen;  // what the handle is open on
  int port = 0;          // the COM port a direct port is named for (DOOR_COMn)
};

// Where the caller is, and the request that opens that line (the port and what the
// environment says of every line filled in).
struct LineChoice {
  enum class Kind {
    kLoopback,         // the door connects to the BBS's loopback port
    kStandardStreams,  // /FD, or a DOOR32.SYS that names the standard streams
    kHandle,           // the socket or terminal DOOR32.SYS names
    kDevice,           // a direct port: the device DOOR_COMn names
    kLocal,            // a DOOR32.SYS local call: no line at all
    kNoDevice,         // a direct port with no DOOR_COMn to name its device
  };
  Kind kind;
  OpenRequest request;
  std::string device_variable;  // DOOR_COMn for a direct port
};

// The one choice of the caller's line, for opening it and for the start-up notice. Throws
// RuntimeFailure as ChooseDoor32Line does for a DOOR32.SYS handle that names no usable line.
LineChoice ChooseCallerLine(const LineFacts& facts, const Environment& environment);

// What the environment says of every line: DOOR_TELNET=0 takes the telnet filter off a
// socket (a BBS that hands over a clean byte stream), DOOR_CHARSET=UTF-8 (any letter case,
// with or without the hyphen) translates the caller's output from CP437.
void ApplyLineEnvironment(const Environment& environment, OpenRequest& request);

// A connection the door makes to the BBS's loopback port carries the caller's bytes as they
// are: the telnet filter is on only with DOOR_TELNET=1.
bool TelnetFilterOnLoopback(const Environment& environment);

}  // namespace door
