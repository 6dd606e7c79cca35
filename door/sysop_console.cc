// A sysop's console for a remote call: the terminal named by DOOR_CONSOLE shows the local
// screen and gives the sysop's keys. It must never be the caller's own line, or the caller
// would be handed the sysop's keys (and with them a shell).
#include "door/sysop_console.h"

#include <string>
#include <vector>

#include "door/caller_screen.h"
#include "door/input_line.h"

namespace door {
namespace {

// The standard streams, where a BBS puts a caller with /FD.
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

}  // namespace

std::string SysopConsole::AttachSysopConsole(const Environment& environment) {
  const auto device = Lookup(environment, "DOOR_CONSOLE");
  if (!device || device->empty() || call_.LocalMode) return {};

  if (const std::string why = platform_.devices.Examine(*device); !why.empty()) {
    return "DOOR_CONSOLE " + *device + ": " + why + "; no sysop console";
  }
  std::vector<int> line_descriptors;
  if (call_.UseFossil) line_descriptors = {kStandardInput, kStandardOutput};
  if (call_.LineHandle >= 0) line_descriptors.push_back(call_.LineHandle);
  if (platform_.line.WaitDescriptor() >= 0) {
    line_descriptors.push_back(platform_.line.WaitDescriptor());
  }
  for (int descriptor : line_descriptors) {
    if (platform_.devices.SameTerminal(*device, descriptor)) {
      return "DOOR_CONSOLE " + *device + " is the caller's line; no sysop console";
    }
  }

  std::string error = platform_.console.AttachTerminal(*device);
  if (!error.empty()) return "DOOR_CONSOLE " + *device + ": " + error + "; no sysop console";
  platform_.console.Invalidate();
  output_.PresentLocal();
  return {};
}

// The caller finds the game as she left it: both screens painted back from the grid's copy,
// the cursor where it was and the line she was typing as far as she had typed it.
void SysopConsole::KeptAside(const std::function<void()>& interlude) {
  SavedScreen saved;
  output_.SaveLocalScreen(saved);
  const int16_t saved_row = terminal_.cursor_row;
  const int16_t saved_column = terminal_.cursor_column;
  std::string saved_input = input_.SetLineAside();

  interlude();

  input_.PressEnter();
  output_.RepaintScreen(saved);
  output_.Print("", {.foreground = 15}, {.row = saved_row, .column = saved_column});
  input_.PutLineBack(std::move(saved_input));
}

}  // namespace door
