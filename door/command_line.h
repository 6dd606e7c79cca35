#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "door/environment.h"

namespace door {

// The options the door was started with, parsed from the command line. Options are whole
// arguments in any letter case; the first other argument is the configuration file's name.
struct CommandLine {
  std::string config_path;
  bool local = false;   // LOCAL
  bool fossil = false;  // /FD: the caller is on the standard streams
  int irq = 0;          // /N, or %IRQ% with the IRQ variable
  // /SOCKET=port: the BBS listens on this loopback TCP port for the door to connect to, and
  // the caller is on that socket. 0 when not given; -1 when the port given is not 1-65535.
  int socket_port = 0;
};

// Parses the arguments after the program's name. LOCAL, /FD, /N (an interrupt number) and
// %IRQ% are options only as whole arguments, in any letter case, so a path such as
// /usr/local/bbs/vr.cfg is never taken for a local start. The first other argument is the
// configuration file's name, kept as written. The first /N wins; %IRQ% takes the number in
// the IRQ variable instead. /SOCKET=port names the loopback port a BBS listens on for the
// door to connect to (the last one given wins).
CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const Environment& environment);

// What the program is asked to print instead of starting a call. No BBS passes --help or
// --version, and a program run with no arguments at all is a sysop trying it by hand.
enum class InfoRequest { kNone, kUsage, kVersion };
InfoRequest RequestedInfo(const std::vector<std::string>& arguments);

// The first argument that looks like an option and is none of the door's, or empty. An
// argument starting with '-' is such a one (a configuration file is not named so); one
// starting with '/' only when nothing after the slash is a path's ('/' or '.'), so that
// /srv/vr/door.cfg stays a configuration file while /V, /SOCKET or /FDX are refused.
std::string UnknownOption(const std::vector<std::string>& arguments);

// The kit's part of the usage text: the command line and the environment the kit reads,
// for a program called `program` that logs its failures to `error_log`.
// The log is the kit's own (kErrorLogName) unless the program names its own.
std::string DoorUsage(std::string_view program, std::string_view error_log = "GATWRT.ERR");

// The number at the start of a text: leading blanks skipped, an optional sign, decimal digits;
// 0 when the text does not start with a number; held within [low, high].
long long LeadingNumber(std::string_view text, long long low, long long high);

}  // namespace door
