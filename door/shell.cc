// The sysop leaves for a shell on the local console while the caller waits; the time in the
// shell counts against the caller.
#include <string>

#include "door/caller_screen.h"
#include "door/input_line.h"
#include "door/sysop_console.h"

namespace door {

void SysopConsole::SysopShell() {
  KeptAside([&] {
    output_.NewLines(1);
    output_.Print("Sysop has exited to the shell ...", {.foreground = 12}, {}, {.new_line = true});
    output_.NewLines(1);

    // The shell has the sysop's terminal to itself (the interpreter hands it over in its
    // normal mode and takes it back); what it left there is drawn over completely afterwards.
    output_.FlushOutput();  // the caller reads the notice while the shell runs
    platform_.shell.RunInteractiveShell();
    platform_.console.Invalidate();
    output_.ForgetCallerTerminal();
    input_.NoteActivity(platform_.clock.Monotonic());  // the wait was not the caller's idling

    output_.ClearScreen(0);
    output_.NewLines(2);
    output_.Print("I'm back. Thanks for waiting!", {.foreground = 11}, {},
                  {.new_line = true, .centre = true});
  });
}

}  // namespace door
