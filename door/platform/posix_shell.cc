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

// Sends a signal to the shell and to whatever runs in its terminal's foreground.
void SignalShell(pid_t shell, int signal_number) {
  const pid_t foreground = ForegroundGroupOf(shell);
  if (foreground > 0 && foreground != getpgrp()) kill(-foreground, signal_number);
  kill(-shell, signal_number);
  if (signal_number != SIGKILL) {
    if (foreground > 0 && foreground != getpgrp()) kill(-foreground, SIGCONT);
    kill(-shell, SIGCONT);
  }
}

// How long a shell that was hung up has to end before it is killed.
constexpr int kHangUpGraceMs = 1000;

// Waits until the shell ends; returns its exit status (128 + the signal when one ended it).
// SIGCHLD is blocked and read through a descriptor, so the wait also sees the sysop's terminal
// hang up or the call being ended by a signal: the shell is then hung up, and killed if it
// will not go (an interactive shell may ignore SIGHUP), instead of the door waiting for ever.
int WaitForShell(pid_t child, int terminal, bool job_control, int child_events,
                 int ending_signal) {
  struct pollfd watch[3] = {
      {child_events, POLLIN, 0}, {terminal, 0, 0}, {ending_signal, POLLIN, 0}};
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
    if (done == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

    const int ready = poll(watch, 3, hung_up && !killed ? kHangUpGraceMs : -1);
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
  const std::string terminal_name = name != nullptr ? name : "";

  int exit_status = -1;
  {
    // The keys are ignored before the terminal goes back to its normal mode, where Ctrl-C
    // makes a signal, and until it is raw again.
    ShellSignals signals;
    console_.Suspend();
    // Job control only where the terminal is the door's own and the door has its foreground.
    const bool job_control = tcgetpgrp(terminal) == getpgrp();
    // SIGCHLD blocked before the fork, so the shell's ending is never missed; the child
    // unblocks everything before it runs the shell.
    sigset_t child_signal, saved_mask;
    sigemptyset(&child_signal);
    sigaddset(&child_signal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &child_signal, &saved_mask);
    const int child_events = signalfd(-1, &child_signal, SFD_CLOEXEC);
    int release[2];
    if (child_events >= 0 && pipe2(release, O_CLOEXEC) == 0) {
      const pid_t child = fork();
      if (child == 0) {
        RunShellChild(terminal, terminal_name.c_str(), job_control, release[0], release[1],
                      program.c_str());
      }
      close(release[0]);
      if (child > 0) {
        if (job_control) {
          setpgid(child, child);
          tcsetpgrp(terminal, child);
        }
        close(release[1]);
        exit_status = WaitForShell(child, terminal, job_control, child_events, ending_signal_);
        if (job_control) tcsetpgrp(terminal, getpgrp());
      } else {
        close(release[1]);
      }
    }
    if (child_events >= 0) close(child_events);
    sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
    console_.Resume();
  }
  return exit_status;
}

}  // namespace door
