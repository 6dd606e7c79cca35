/*
 * Turns the program's arguments into start options, and answers two separate questions about them:
 * whether information is wanted instead of a call, and whether an argument looks like an option
 * the door does not have. The helpers that recognise /N and /SOCKET=PORT serve both UnknownOption
 * and ParseCommandLine, so the two agree on those forms. ParseCommandLine refuses nothing: it
 * takes -x for the configuration file's name, so a refusal has to come from UnknownOption.
 */
#include "door/command_line.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "door/ascii_text.h"

namespace door {
namespace {

// "/5", "/10": a slash and digits only.
bool IsInterruptOption(std::string_view argument) {
  // The size check keeps a lone slash out, since all_of holds for an empty range. The cast is
  // needed because isdigit is undefined for a negative char.
  return argument.size() >= 2 && argument[0] == '/' &&
         std::all_of(argument.begin() + 1, argument.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// "/SOCKET=2323", any letter case: the port, -1 when it is not a number from 1 to 65535,
// 0 when the argument is not this option.
int SocketPortOption(std::string_view upper_argument) {
  constexpr std::string_view kName = "/SOCKET=";
  if (upper_argument.substr(0, kName.size()) != kName) return 0;
  const std::string_view digits = upper_argument.substr(kName.size());
  // The limit of five digits keeps std::stoi from throwing on overflow: the largest text let
  // through is 99999, which the range check below turns into -1. An empty port, as in /SOCKET=,
  // gives -1 too.
  if (digits.empty() || digits.size() > 5 ||
      !std::all_of(digits.begin(), digits.end(),
                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
    return -1;
  }
  const int port = std::stoi(std::string(digits));
  // Port 0 has to become -1, because 0 tells the callers that the argument is not this option.
  return port >= 1 && port <= 65535 ? port : -1;
}

}  // namespace

InfoRequest RequestedInfo(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return InfoRequest::kUsage;
  for (const std::string& argument : arguments) {
    // The first match in the order given decides, in lower case only: --version --help asks for
    // the version, and --HELP is left for UnknownOption to report.
    if (argument == "--help" || argument == "-h") return InfoRequest::kUsage;
    if (argument == "--version") return InfoRequest::kVersion;
  }
  return InfoRequest::kNone;
}

std::string UnknownOption(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    const std::string upper = Upper(argument);
    if (argument == "--help" || argument == "-h" || argument == "--version") continue;
    // A bad port still counts as a known option here: /SOCKET=99999 gives -1, not 0, and
    // ParseCommandLine stores that -1 in socket_port.
    if (upper == "/FD" || upper == "%IRQ%" || IsInterruptOption(argument) ||
        SocketPortOption(upper) != 0) {
      continue;
    }
    const bool dash = !argument.empty() && argument[0] == '-';
    // The search starts after the leading slash: /FDX holds no further slash or dot and is
    // returned, while /door.cfg holds a dot and passes as a path.
    const bool slash = !argument.empty() && argument[0] == '/' &&
                       argument.find_first_of("/.", 1) == std::string::npos;
    if (dash || slash) return argument;
  }
  return {};
}

std::string DoorUsage(std::string_view program, std::string_view error_log) {
  const std::string name(program);
  return "usage: " + name + " CONFIG [/FD] [/SOCKET=PORT] [/N] [%IRQ%]\n"
         "       " + name + " DROPFILE [/FD] [/SOCKET=PORT]\n"
         "       " + name + " LOCAL\n"
         "       " + name + " --help | --version\n"
         "\n"
         "  CONFIG   the door's configuration file, one value a line: the drop file's path,\n"
         "           the BBS program's name, the sysop's first name and last name\n"
         "           (for GTUSER.BBS also the port and the node)\n"
         "           and then the door's own NAME=VALUE settings\n"
         "  DROPFILE the drop file itself, in place of CONFIG (DOOR.SYS, DOOR32.SYS, ...)\n"
         "  LOCAL    a call at this terminal, by the sysop, with no drop file\n"
         "  /FD      the caller is on standard input and output (a standard-I/O door)\n"
         "  /SOCKET=PORT  the door connects to the BBS on this loopback TCP port\n"
         "  /N, %IRQ%  an interrupt line (/5); accepted, no effect on Linux\n"
         "\n"
         "The drop file's path may hold %PCBNODE%, %PCBDIR%, %PCBDRIVE% and %WCNODEID%,\n"
         "replaced by those environment variables; its name (DOOR.SYS, DOOR32.SYS,\n"
         "CALLINFO.BBS, DORINFOx.DEF, SFDOORS.DAT, USERINFO.DAT, GTUSER.BBS, TRIBBS.SYS,\n"
         "PCBOARD.SYS, USERS.SYS) chooses its format.\n"
         "\n"
         "Environment:\n"
         "  DOOR_CHARSET=UTF-8  the caller's terminal wants UTF-8, not CP437\n"
         "  DOOR_TELNET=0       no telnet filtering on a DOOR32.SYS socket\n"
         "  DOOR_CONSOLE=TTY    the sysop's console during a remote call\n"
         "  DOOR_COMn=DEVICE    the serial device of port n, without /FD\n"
         "\n"
         "Failures are shown on the local screen and appended to " + std::string(error_log) +
         " in the\ncurrent folder. Exit code: 0 once a call was tried, whatever became of it\n"
         "(or the code the door set); 2 for an option the door does not know (nothing is\n"
         "written).\n";
}

// Gathers the digits without their sign, then applies the sign and clamps last. What follows the
// digits is ignored: with the bounds 0 and 32767, "12ab" gives 12 and "-5" gives 0.
long long LeadingNumber(std::string_view text, long long low, long long high) {
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  long long value = 0;
  bool any = false;
  const long long limit = std::max(-low, high) + 1;  // enough to know the value is out of range
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    any = true;
    // Once the value reaches the limit, further digits are read but no longer added. With the
    // bounds 0 and 32767 the limit is 32768, so 99999999 stays at 99999 after five digits and is
    // clamped to 32767.
    if (value < limit) value = value * 10 + (text[at] - '0');
    ++at;
  }
  // This 0 is returned before the clamp, so it comes back even where the bounds leave 0 out.
  if (!any) return 0;
  if (negative) value = -value;
  return std::clamp(value, low, high);
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const Environment& environment) {
  CommandLine options;
  bool irq_from_environment = false;
  bool irq_given = false;
  bool config_given = false;
  for (const std::string& argument : arguments) {
    const std::string upper = Upper(argument);
    if (upper == "LOCAL") {
      options.local = true;
    } else if (upper == "/FD") {
      options.fossil = true;
    } else if (const int port = SocketPortOption(upper); port != 0) {
      options.socket_port = port;
    } else if (upper == "%IRQ%") {
      irq_from_environment = true;
    } else if (IsInterruptOption(argument)) {
      // The flag is needed because 0 is also the default: /0 /7 must keep the 0 that was given
      // first.
      if (!irq_given) {
        options.irq = static_cast<int>(LeadingNumber(std::string_view(argument).substr(1), 0, 32767));
        irq_given = true;
      }
    } else if (!config_given && !argument.empty()) {
      // Only the first argument that no branch above took lands here; later ones are dropped, and
      // an empty one does not use up the place.
      options.config_path = argument;
      config_given = true;
    }
  }
  // Done after the loop so that %IRQ% overrides /N wherever it stands: with IRQ holding 5, both
  // "/7 %IRQ%" and "%IRQ% /7" give 5.
  if (irq_from_environment) {
    const std::string value = Lookup(environment, "IRQ").value_or("");
    options.irq = static_cast<int>(LeadingNumber(value, 0, 32767));
  }
  return options;
}

}  // namespace door
