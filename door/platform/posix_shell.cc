#include "door/platform/posix_shell.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace door {
namespace {

std::string ShellProgram(const std::string& configured) {
  if (!configured.empty()) return configured;
  const char* shell = std::getenv("SHELL");
  if (shell != nullptr && shell[0] == '/') return shell;
  return "/bin/sh";
}

// While the shell runs the door ignores the terminal's interrupt and quit keys, and SIGTTOU so
// that it can take the terminal back from the background; SIGCHLD is at its default so that
// the shell can be waited for. The door's own dispositions come back afterwards.
class ShellSignals {
 public:
  ShellSignals() {
    for (size_t i = 0; i < kSignals.size(); ++i) {
      struct sigaction action {};
      action.sa_handler = kSignals[i] == SIGCHLD ? SIG_DFL : SIG_IGN;
      sigemptyset(&action.sa_mask);
      sigaction(kSignals[i], &action, &saved_[i]);
    }
  }
  ~ShellSignals() {
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
  }
  ShellSignals(const ShellSignals&) = delete;
  ShellSignals& operator=(const ShellSignals&) = delete;

 private:
  static constexpr std::array<int, 4> kSignals = {SIGINT, SIGQUIT, SIGTTOU, SIGCHLD};
  std::array<struct sigaction, kSignals.size()> saved_{};
};

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void RunShellChild(int terminal, const char* terminal_name, bool job_control,
                                int release_read, int release_write, const char* program) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  for (int signal_number : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD, SIGPIPE, SIGHUP,
                            SIGTERM}) {
    sigaction(signal_number, &default_action, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  close(release_write);
  if (job_control) {
    // A process group of its own; the door makes it the terminal's foreground, then lets go.
    setpgid(0, 0);
    char byte;
    while (read(release_read, &byte, 1) < 0 && errno == EINTR) {
    }
  } else {
    // The terminal is not the door's controlling terminal: a session of its own, so that the
    // terminal can become the shell's.
    setsid();
  }
  close(release_read);

  // The terminal opened afresh by name, read and write, whatever mode the console opened it in.
  int standard = terminal_name[0] != '\0' ? open(terminal_name, O_RDWR) : -1;
  if (standard < 0) standard = dup(terminal);
  if (standard < 0) _exit(127);
  if (!job_control) ioctl(standard, TIOCSCTTY, 0);
  dup2(standard, STDIN_FILENO);
  dup2(standard, STDOUT_FILENO);
  dup2(standard, STDERR_FILENO);
  // Nothing else is inherited: not the caller's line, not the door's files.
  close_range(3, ~0U, 0);

  execl(program, program, static_cast<char*>(nullptr));
  execl("/bin/sh", "sh", static_cast<char*>(nullptr));
  static const char kMessage[] = "The shell could not be started.\r\n";
  [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  _exit(127);
}

// The foreground process group of the shell's terminal (the command it runs, say), from
// /proc, which answers whether or not that terminal is the door's own; 0 when unknown.
pid_t ForegroundGroupOf(pid_t shell) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(shell));
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return 0;
  char text[512];
  const ssize_t got = read(file, text, sizeof text - 1);
  close(file);
  if (got <= 0) return 0;
  text[got] = '\0';
  // pid (comm) state ppid pgrp session tty_nr tpgid: the name may hold blanks, so count after
  // its closing parenthesis.
  const char* after_name = std::strrchr(text, ')');
  int ppid = 0, pgrp = 0, session = 0, tty = 0, tpgid = 0;
  char state = 0;
  if (after_name == nullptr ||
      std::sscanf(after_name + 1, " %c %d %d %d %d %d", &state, &ppid, &pgrp, &session, &tty,
                  &tpgid) != 6) {
    return 0;
  }
  return tpgid > 0 ? tpgid : 0;
}

// Sends a signal to the shell and to whatever runs in its terminal's foreground. The shell
// first: killed after its command, it could still run the rest of its line (`exit 7`).
void SignalShell(pid_t shell, int signal_number) {
  const pid_t foreground = ForegroundGroupOf(shell);
  kill(-shell, signal_number);
  if (foreground > 0 && foreground != getpgrp()) kill(-foreground, signal_number);
  if (signal_number != SIGKILL) {
    if (foreground > 0 && foreground != getpgrp()) kill(-foreground, SIGCONT);
    kill(-shell, SIGCONT);
  }
}

// Copies what one side has ready to the other; false when the source has nothing more.
bool Relay(int from, int to) {
  char buffer[4096];
  const ssize_t got = read(from, buffer, sizeof buffer);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (got <= 0) return false;
  for (ssize_t sent = 0; sent < got;) {
    const ssize_t put = write(to, buffer + sent, static_cast<size_t>(got - sent));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return true;  // what does not fit is dropped, as on a full terminal queue
    sent += put;
  }
  return true;
}

// A pseudo-terminal of the shell's own, for a sysop's terminal that cannot become the shell's
// controlling terminal because it is another session's (a pane or console with its own program
// in the foreground). There the shell has job control: Ctrl-C interrupts the shell's command
// and never signals that program. Returns the master, or -1 when none can be had; the door
// holds the slave open too (held), so the master never reads as hung up before the shell has
// opened it.
int OpenRelay(int terminal, std::string& slave_name, int& held) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return -1;
  char name[128];
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0 ||
      fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK) != 0) {
    close(master);
    return -1;
  }
  held = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (held < 0) {
    close(master);
    return -1;
  }
  struct winsize size {};
  if (ioctl(terminal, TIOCGWINSZ, &size) == 0) ioctl(master, TIOCSWINSZ, &size);
  slave_name = name;
  return master;
}

// How long a shell that was hung up has to end before it is killed.
constexpr int kHangUpGraceMs = 1000;

// Waits until the shell ends; returns its exit status (128 + the signal when one ended it).
// SIGCHLD is blocked and read through a descriptor, so the wait also sees the sysop's terminal
// hang up or the call being ended by a signal: the shell is then hung up, and killed if it
// will not go (an interactive shell may ignore SIGHUP), instead of the door waiting for ever.
// With a relay (the master of the shell's own pseudo-terminal) the bytes are carried both ways
// between it and the terminal.
int WaitForShell(pid_t child, int terminal, bool job_control, int child_events,
                 int ending_signal, int relay) {
  struct pollfd watch[4] = {{child_events, POLLIN, 0},
                            {terminal, static_cast<short>(relay >= 0 ? POLLIN : 0), 0},
                            {ending_signal, POLLIN, 0},
                            {relay, POLLIN, 0}};
  bool hung_up = false;
  bool killed = false;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(child, &status, WUNTRACED | WNOHANG);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return -1;
    if (done == child && WIFSTOPPED(status)) {
      // A shell that stops itself would leave the caller waiting for ever: wake it.
      if (job_control) tcsetpgrp(terminal, child);
      kill(-child, SIGCONT);
      continue;
    }
    if (done == child) {
      if (relay >= 0) {
        while (Relay(relay, terminal)) {  // the shell's last words, then no more
          pollfd more{relay, POLLIN, 0};
          if (poll(&more, 1, 0) <= 0) break;
        }
      }
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    const int ready = poll(watch, 4, hung_up && !killed ? kHangUpGraceMs : -1);
    if (ready < 0 && errno != EINTR) return -1;
    if (ready == 0 && hung_up && !killed) {
      SignalShell(child, SIGKILL);
      killed = true;
      continue;
    }
    if (watch[0].revents & POLLIN) {
      struct signalfd_siginfo info;
      [[maybe_unused]] ssize_t ignored = read(child_events, &info, sizeof info);
    }
    if (watch[3].revents & POLLIN) Relay(relay, terminal);
    if (watch[3].revents & (POLLHUP | POLLERR | POLLNVAL)) watch[3].fd = -1;
    if (watch[1].revents & POLLIN) {
      // The sysop's keys for the shell; only a terminal that reads no more has hung up.
      watch[1].revents = static_cast<short>(watch[1].revents & ~POLLIN);
      if (!Relay(terminal, relay)) watch[1].revents |= POLLHUP;
    }
    for (int source : {1, 2}) {
      if (watch[source].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
        watch[source].fd = -1;  // told once; the source stays ready for ever
        if (!hung_up) SignalShell(child, SIGHUP);
        hung_up = true;
      }
    }
  }
}

}  // namespace

int PosixShell::RunInteractiveShell() {
  const int terminal = console_.WaitDescriptor();
  if (terminal < 0 || !isatty(terminal)) return -1;
  const std::string program = ShellProgram(program_);
  const char* name = ttyname(terminal);
  std::string terminal_name = name != nullptr ? name : "";

  int exit_status = -1;
  {
    // The keys are ignored before the terminal goes back to its normal mode, where Ctrl-C
    // makes a signal, and until it is raw again.
    ShellSignals signals;
    console_.Suspend();
    // Job control only where the terminal is the door's own and the door has its foreground.
    const bool job_control = tcgetpgrp(terminal) == getpgrp();
    // Otherwise the shell is given a terminal of its own, and the sysop's terminal, raw, only
    // carries the bytes.
    int held_slave = -1;
    const int relay = job_control ? -1 : OpenRelay(terminal, terminal_name, held_slave);
    if (relay >= 0) {
      struct termios raw {};
      if (tcgetattr(terminal, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(terminal, TCSANOW, &raw);
      }
    }
    // SIGCHLD blocked before the fork, so the shell's ending is never missed; the child
    // unblocks everything before it runs the shell.
    sigset_t child_signal, saved_mask;
    sigemptyset(&child_signal);
    sigaddset(&child_signal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &child_signal, &saved_mask);
    const int child_events = signalfd(-1, &child_signal, SFD_CLOEXEC);
    int release[2];
    // Ends when the child runs the shell (or fails to): only then is the shell in the process
    // group that a hang-up is sent to, and no longer in the door's own signal handlers.
    int started[2] = {-1, -1};
    if (child_events >= 0 && pipe2(started, O_CLOEXEC) != 0) started[0] = started[1] = -1;
    if (started[0] >= 0 && pipe2(release, O_CLOEXEC) == 0) {
      const pid_t child = fork();
      if (child == 0) {
        RunShellChild(terminal, terminal_name.c_str(), job_control, release[0], release[1],
                      program.c_str());
      }
      close(release[0]);
      close(started[1]);
      if (child > 0) {
        if (job_control) {
          setpgid(child, child);
          tcsetpgrp(terminal, child);
        }
        close(release[1]);
        char byte;
        while (read(started[0], &byte, 1) < 0 && errno == EINTR) {
        }
        exit_status = WaitForShell(child, terminal, job_control, child_events, ending_signal_,
                                   relay);
        if (job_control) tcsetpgrp(terminal, getpgrp());
      } else {
        close(release[1]);
      }
      close(started[0]);
    } else if (started[0] >= 0) {
      close(started[0]);
      close(started[1]);
    }
    if (child_events >= 0) close(child_events);
    if (relay >= 0) {
      close(held_slave);
      close(relay);  // hangs up whatever the shell left running there
    }
    sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
    console_.Resume();
  }
  return exit_status;
}

}  // namespace door
