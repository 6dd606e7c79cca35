#pragma once

#include <sys/resource.h>
#include <termios.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/support/node_folder.h"
#include "tests/support/vterm_screen.h"

namespace vr::e2e {

using Bound = std::chrono::milliseconds;
// What a test waits for a screen or an ending before it gives up: generous, since a loaded CI
// machine runs many of these at once. Nothing waits a fixed time.
inline constexpr Bound kGenerous = std::chrono::seconds(20);

// How the caller reaches the door.
enum class CallerLine {
  kPseudoTerminal,  // /FD: the standard streams are a pseudo-terminal, as Synchronet gives them
  kSocket,          // /FD: the standard streams are a socket, as ENiGMA's stdio doors have them
  kDoor32Socket,    // DOOR32.SYS names an inherited socket (descriptor 3); no /FD
  kLocal,           // LOCAL: the sysop at the terminal the door runs in (a pseudo-terminal)
};

struct StartOptions {
  CallerLine line = CallerLine::kPseudoTerminal;
  // The program the BBS starts; empty gives the build's virelanthorne.
  std::string program;
  // The program's arguments; empty gives the usual ones for the line ("VR.CFG /FD", or
  // "VR.CFG" for DOOR32.SYS, or "LOCAL").
  std::vector<std::string> arguments;
  // Added to the program's environment ("NAME=value").
  std::vector<std::string> environment;
  // The caller's terminal (and a pseudo-terminal line's window size).
  int rows = door::kScreenRows;
  int columns = door::kScreenColumns;
  // A terminal answers the cursor-position request; a caller without ANSI does not.
  bool answers_cursor_request = true;
  // RLIMIT_FSIZE for the program: a file may not grow past this (a full disk, in effect).
  std::optional<rlim_t> file_size_limit;
  // Runs the program as this user (and its group) instead: a test run as root, whom file
  // permissions do not stop, needs it to see a read-only folder refused.
  std::optional<uid_t> user;
  gid_t group = 0;
  // The standard error stream on the caller's line too, as a BBS that runs its doors on one
  // pseudo-terminal gives it (a pseudo-terminal line only).
  bool standard_error_on_line = false;
  // Reads the line only while the program runs, as a BBS that relays it stops the moment the
  // program ends: what is still on the line then never reaches the caller.
  bool relay_stops_at_exit = false;
};

// The real program, started in a node folder as a BBS starts it, with the caller's terminal
// on the other end of the line: every byte the program sends is rendered by an independent
// terminal emulator (libvterm) that answers ESC [6n as a real terminal does. Tests look at the
// screen the caller sees and type when it shows what the program waits for.
class DoorProcess {
 public:
  DoorProcess(const NodeFolder& node, StartOptions options = {});
  ~DoorProcess();  // a program still running is killed
  DoorProcess(const DoorProcess&) = delete;
  DoorProcess& operator=(const DoorProcess&) = delete;

  // Reads what the program sends until the condition holds or the bound passes; false then.
  bool WaitFor(const std::function<bool()>& condition, Bound bound = kGenerous);
  // The text anywhere on the screen (or on one row).
  bool WaitForText(std::string_view text, Bound bound = kGenerous);
  bool WaitForTextOnRow(int row, std::string_view text, Bound bound = kGenerous);
  // The cursor at a place: the program positions it where it reads the next key.
  bool WaitForCursor(int row, int column, Bound bound = kGenerous);

  void Type(std::string_view bytes);
  // The caller hangs up: the line is closed from the caller's side.
  void HangUp();
  void Signal(int signal);

  // The program's exit code (1000 + the signal when a signal killed it), once it has ended;
  // nullopt when it did not end within the bound (it is then killed).
  std::optional<int> WaitForExit(Bound bound = kGenerous);
  // Leaves the line unread for a while, as a relaying BBS busy elsewhere does: true when the
  // program was still running at the end of it (it is not killed either way). With
  // relay_stops_at_exit, an end seen meanwhile stops the relay.
  bool RunsOnUnread(Bound bound);
  // Whether the program has been seen to end (by a wait above).
  bool Ended() const { return exit_.has_value(); }

  const door::test::VtermScreen& Screen() const { return *screen_; }
  std::string ScreenText() const;  // every row, for a failure's message
  std::string Row(int row) const { return screen_->RowText(row); }
  // Every byte the program sent to the caller so far.
  const std::string& Received() const { return received_; }
  // What the program wrote on its standard error (kept apart from the caller's line).
  std::string StandardError() const;
  pid_t Pid() const { return pid_; }
  // What the sysop's terminal of a local start or the caller's pseudo-terminal had before the
  // program changed it; the modes it has now.
  bool TerminalModesRestored() const;

 private:
  void Start(const NodeFolder& node);
  // One wait on the line and the process: reads what came; false once the bound passed.
  bool ReadOnce(std::chrono::steady_clock::time_point give_up);
  void Reap(int status);
  // Reads what is already on the line, without waiting.
  void Drain();

  StartOptions options_;
  std::unique_ptr<door::test::VtermScreen> screen_;
  std::string received_;
  std::string log_folder_;  // standard error, outside the node folder
  int line_ = -1;           // our end of the caller's line
  int their_end_ = -1;      // the program's end of a pseudo-terminal, kept to check its modes
  int process_fd_ = -1;     // a pidfd: readable once the program has ended
  pid_t pid_ = -1;
  std::optional<int> exit_;
  bool line_closed_ = false;
  termios modes_before_{};
};

}  // namespace vr::e2e
