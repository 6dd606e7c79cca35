#pragma once

#include <cstdint>

#include "door/environment.h"
#include "door/platform/serial_driver.h"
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

// What the environment says of every line: DOOR_TELNET=0 takes the telnet filter off a
// socket (a BBS that hands over a clean byte stream), DOOR_CHARSET=UTF-8 (any letter case,
// with or without the hyphen) translates the caller's output from CP437.
void ApplyLineEnvironment(const Environment& environment, OpenRequest& request);

// A connection the door makes to the BBS's loopback port carries the caller's bytes as they
// are: the telnet filter is on only with DOOR_TELNET=1.
bool TelnetFilterOnLoopback(const Environment& environment);

}  // namespace door
