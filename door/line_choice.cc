#include "door/line_choice.h"

#include <cctype>
#include <string>

#include "door/error_codes.h"
#include "door/error_locations.h"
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
