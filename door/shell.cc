// The sysop leaves for a shell on the local console while the caller waits; the time in the
// shell counts against the caller.
#include <string>

#include "door/door.h"

namespace door {

void Door::SysopShell() {
  SavedScreen saved;
  SaveLocalScreen(saved);
  const int16_t saved_row = terminal_.CursorRow;
  const int16_t saved_column = terminal_.CursorColumn;
  const std::string saved_input = terminal_.InputText;

  NewLines(1);
  Print("Sysop has exited to the shell ...", {.foreground = 12}, {}, {.new_line = true});
  NewLines(1);

  // The shell has the sysop's terminal to itself (the interpreter hands it over in its normal
  // mode and takes it back); what it left there is drawn over completely afterwards.
  FlushOutput();  // the caller reads the notice while the shell runs
  platform_.shell.RunInteractiveShell();
  platform_.console.Invalidate();
  wire_.Forget();
  terminal_.LastActivity = platform_.clock.Monotonic();  // the wait was not the caller's idling

  ClearScreen(0);
  NewLines(2);
  Print("I'm back. Thanks for waiting!", {.foreground = 11}, {},
        {.new_line = true, .centre = true});
  PressEnter();
  RepaintScreen(saved);
  Print("", {.foreground = 15}, {.row = saved_row, .column = saved_column});
  terminal_.InputText = saved_input;
}

}  // namespace door
