#include "door/line_choice.h"

#include <cctype>
#include <string>

#include "door/error_codes.h"
#include "door/kit_locations.h"
#include "door/run_end.h"

namespace door {

Door32Line ChooseDoor32Line(bool fossil, int comm_type, int32_t handle, DescriptorKind kind) {
  if (fossil) return Door32Line::kStandardStreams;
  if (handle == -1) return comm_type == 0 ? Door32Line::kLocal : Door32Line::kStandardStreams;
  if (kind == DescriptorKind::kSocket) return Door32Line::kSocket;
  if (kind != DescriptorKind::kNotOpen) {
    if (comm_type == 1 && kind == DescriptorKind::kTerminal) return Door32Line::kTerminal;
    // A local call that names a handle anyway (0, say): nothing goes to a line.
    if (comm_type == 0) return Door32Line::kLocal;
  }
  throw RuntimeFailure(kErrDeviceUnavailable, location::kDoor32Handle,
                       "DOOR32.SYS line 2 names no open socket or terminal");
}

LineChoice ChooseCallerLine(const LineFacts& facts, const Environment& environment) {
  LineChoice choice{LineChoice::Kind::kDevice, {}, {}};
  OpenRequest& request = choice.request;
  request.port = facts.port;
  ApplyLineEnvironment(environment, request);
  if (facts.socket_port > 0) {
    // The BBS listens for the door (its "socket" mode, DOOR32.SYS line 2 then -1): the caller
    // is on the connection the door makes, whatever the drop file says of the line.
    request.loopback_port = facts.socket_port;
    request.telnet_filter = TelnetFilterOnLoopback(environment);
    choice.kind = LineChoice::Kind::kLoopback;
    return choice;
  }
  if (facts.fossil) {
    request.use_fossil = true;
    choice.kind = LineChoice::Kind::kStandardStreams;
    return choice;
  }
  if (facts.bbs_kind == kBbsDoor32Sys) {
    // DOOR32.SYS names the line itself; BBSes disagree on its lines 1-2.
    switch (ChooseDoor32Line(false, facts.comm_type, facts.handle, facts.handle_kind)) {
      case Door32Line::kStandardStreams:
        request.use_fossil = true;
        choice.kind = LineChoice::Kind::kStandardStreams;
        return choice;
      case Door32Line::kLocal:
        choice.kind = LineChoice::Kind::kLocal;
        return choice;
      case Door32Line::kSocket:
      case Door32Line::kTerminal:
        request.socket_descriptor = facts.handle;
        choice.kind = LineChoice::Kind::kHandle;
        return choice;
    }
  }
  // A direct port is the device the sysop named for it. Without one the door must not guess
  // a serial port of the host.
  choice.device_variable = "DOOR_COM" + std::to_string(facts.port);
  request.device_path = Lookup(environment, choice.device_variable).value_or("");
  if (request.device_path.empty()) choice.kind = LineChoice::Kind::kNoDevice;
  return choice;
}

void ApplyLineEnvironment(const Environment& environment, OpenRequest& request) {
  request.telnet_filter = Lookup(environment, "DOOR_TELNET").value_or("1") != "0";
  std::string charset;
  for (char c : Lookup(environment, "DOOR_CHARSET").value_or("")) {
    if (c != '-') charset += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  request.utf8_output = charset == "UTF8";
}

bool TelnetFilterOnLoopback(const Environment& environment) {
  return Lookup(environment, "DOOR_TELNET").value_or("0") == "1";
}

}  // namespace door
