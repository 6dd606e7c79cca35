/*
 * Runs a program as a child process on a pseudo-terminal or a socket pair and plays the caller at
 * the other end. Start builds the line and the child; after that the waiting methods turn
 * ReadOnce, which adds what arrives to received_ and feeds it to the screen, whose replies go back
 * on the line. The program's end (exit_) and the line's end (line_closed_) are tracked apart,
 * because output can still lie on the line after the exit, and Drain fetches it. Once Reap has set
 * exit_, the pid is neither signalled nor waited for again.
 */
#include "tests/e2e/support/door_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vr::e2e {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

namespace {

// The child's side, between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecProgram(const std::string& folder, const std::string& error_file,
                              std::vector<std::string>& arguments,
                              std::vector<std::string>& environment, int error_line) {
  if (::chdir(folder.c_str()) != 0) ::_exit(126);
  // With -1 the standard error goes to a file made anew; otherwise it shares the caller's line.
  const int error =
      error_line >= 0 ? error_line : ::open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (error >= 0) ::dup2(error, 2);
  std::vector<char*> argv;
  for (std::string& word : arguments) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& word : environment) envp.push_back(word.data());
  envp.push_back(nullptr);
  ::execve(argv[0], argv.data(), envp.data());
  ::_exit(127);
}

}  // namespace

DoorProcess::DoorProcess(const NodeFolder& node, StartOptions options)
    : options_(std::move(options)) {
  const bool local = options_.line == CallerLine::kLocal;
  // The local console draws the sysop's screen in UTF-8; the caller gets CP437 bytes.
  screen_ = std::make_unique<door::test::VtermScreen>(
      options_.rows, options_.columns,
      local ? door::test::VtermScreen::Encoding::kUtf8 : door::test::VtermScreen::Encoding::kCp437);
  // Called with the terminal's answers to what it was fed. They are dropped when the options say
  // so, or after HangUp has set line_ to -1.
  screen_->SetReplyCallback([this](std::string_view reply) {
    if (!options_.answers_cursor_request || line_ < 0) return;
    (void)!::write(line_, reply.data(), reply.size());
  });
  std::string pattern = (fs::temp_directory_path() / "vr-e2e-log-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  log_folder_ = pattern;
  Start(node);
}

DoorProcess::~DoorProcess() {
  if (pid_ > 0 && !exit_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (line_ >= 0) ::close(line_);
  if (their_end_ >= 0) ::close(their_end_);
  if (process_fd_ >= 0) ::close(process_fd_);
  std::error_code ignored;
  fs::remove_all(log_folder_, ignored);
}

void DoorProcess::Start(const NodeFolder& node) {
  // The first word is both the path given to execve and the program's argv[0]. Arguments in the
  // options replace the line's usual ones altogether.
  std::vector<std::string> arguments = {options_.program.empty() ? std::string(VR_BINARY_DIR "/virelanthorne")
                                                                 : options_.program};
  if (options_.arguments.empty()) {
    switch (options_.line) {
      case CallerLine::kPseudoTerminal:
      case CallerLine::kSocket: arguments.insert(arguments.end(), {"VR.CFG", "/FD"}); break;
      case CallerLine::kDoor32Socket: arguments.push_back("VR.CFG"); break;
      case CallerLine::kLocal: arguments.push_back("LOCAL"); break;
    }
  } else {
    arguments.insert(arguments.end(), options_.arguments.begin(), options_.arguments.end());
  }
  // The program gets this list alone, so nothing from the environment of the test run reaches it
  // unless the options name it.
  std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "TERM=xterm", "LANG=C.UTF-8"};
  environment.insert(environment.end(), options_.environment.begin(), options_.environment.end());

  int child_end = -1;
  if (options_.line == CallerLine::kSocket || options_.line == CallerLine::kDoor32Socket) {
    int pair[2];
    // Close-on-exec keeps our end out of the program. If it inherited a copy, closing ours would
    // not give it an end of file.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) std::abort();
    line_ = pair[0];
    child_end = pair[1];
  } else {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options_.rows);
    size.ws_col = static_cast<unsigned short>(options_.columns);
    if (::openpty(&line_, &their_end_, nullptr, nullptr, &size) != 0) std::abort();
    ::fcntl(line_, F_SETFD, FD_CLOEXEC);
    ::fcntl(their_end_, F_SETFD, FD_CLOEXEC);
    ::tcgetattr(their_end_, &modes_before_);
    // Our copy of the terminal's end stays open so that its modes can still be read after the
    // program has gone; the exit is therefore learned from process_fd_.
    child_end = their_end_;
  }
  const std::string folder = node.Path().string();
  const std::string error_file = log_folder_ + "/stderr.txt";
  const bool local = options_.line == CallerLine::kLocal;
  const bool door32 = options_.line == CallerLine::kDoor32Socket;
  const std::optional<rlim_t> file_limit = options_.file_size_limit;
  const std::optional<uid_t> user = options_.user;
  const gid_t group = options_.group;
  const bool standard_error_on_line = options_.standard_error_on_line;
  if (user) {
    // The program's standard error goes to our log folder: it must be able to write there.
    (void)!::chown(log_folder_.c_str(), *user, group);
  }

  pid_ = ::fork();
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    ::setsid();
    // TIOCSCTTY needs a session leader that has no controlling terminal yet, which the setsid
    // above has made of the child.
    if (local) {
      // The sysop's terminal is the door's controlling terminal, as when typed at a shell.
      ::ioctl(child_end, TIOCSCTTY, 0);
      ::dup2(child_end, 0);
      ::dup2(child_end, 1);
    } else if (door32) {
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(child_end, 3);  // dup2 clears close-on-exec: the door inherits it
    } else {
      ::dup2(child_end, 0);
      ::dup2(child_end, 1);
    }
    // Writing past this size brings SIGXFSZ, or EFBIG if that is ignored. The hard limit is
    // lowered too, so the program cannot raise it again without privilege.
    if (file_limit) {
      rlimit limit{*file_limit, *file_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (user) {
      // The user goes last: after setuid the right to change groups would be gone. Exit code 125
      // marks a failure here, 126 one of chdir and 127 one of execve.
      if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(*user) != 0) ::_exit(125);
    }
    ExecProgram(folder, error_file, arguments, environment,
                standard_error_on_line ? child_end : -1);
  }
  if (options_.line != CallerLine::kPseudoTerminal && options_.line != CallerLine::kLocal) {
    ::close(child_end);  // a socket's far end lives only in the program
  }
  // A pidfd becomes readable when the process ends, so one poll can wait for output and exit
  // together.
  process_fd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

// False means that time ran out or poll failed. True does not promise new bytes, for instance
// after EINTR, so callers test their condition again.
bool DoorProcess::ReadOnce(SteadyClock::time_point give_up) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(give_up - SteadyClock::now());
  if (left.count() <= 0) return false;
  // poll passes over a negative descriptor; a closed line or an ended process would otherwise wake
  // it at once every time.
  pollfd waits[2] = {{line_closed_ ? -1 : line_, POLLIN, 0}, {exit_ ? -1 : process_fd_, POLLIN, 0}};
  // The cast drops fractions: 12.7 ms left counts as 12, and the added one makes poll sleep past
  // the deadline instead of waking just short of it.
  const int ready = ::poll(waits, 2, static_cast<int>(left.count()) + 1);
  if (ready < 0 && errno != EINTR) return false;
  // Looked at before the line, so bytes still unread at the exit are lost, as with a relay that
  // stops when its program ends.
  if (options_.relay_stops_at_exit && waits[1].revents != 0 && !exit_) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      Reap(status);
      line_closed_ = true;  // nothing more is relayed
      return true;
    }
  }
  // Any event counts, since poll reports a hang-up or an error unasked; the read then tells which
  // it was.
  if (waits[0].revents != 0) {
    char buffer[8192];
    const ssize_t got = ::read(line_, buffer, sizeof buffer);
    if (got > 0) {
      received_.append(buffer, static_cast<size_t>(got));
      screen_->Feed(std::string_view(buffer, static_cast<size_t>(got)));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      line_closed_ = true;  // the program closed the line (a pseudo-terminal gives EIO)
    }
  }
  if (waits[1].revents != 0 && !exit_) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) Reap(status);
  }
  return true;
}

void DoorProcess::Reap(int status) {
  // Exit codes end at 255, so a death by signal stays distinct: SIGKILL, 9, becomes 1009.
  exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// Takes what is already there and does not wait for more, as poll has a timeout of 0.
void DoorProcess::Drain() {
  while (!line_closed_ && line_ >= 0) {
    pollfd drain{line_, POLLIN, 0};
    if (::poll(&drain, 1, 0) <= 0) return;
    char buffer[8192];
    const ssize_t got = ::read(line_, buffer, sizeof buffer);
    if (got <= 0) {
      line_closed_ = true;
      return;
    }
    received_.append(buffer, static_cast<size_t>(got));
    screen_->Feed(std::string_view(buffer, static_cast<size_t>(got)));
  }
}

// The condition is tested before any reading, so one that already holds returns at once.
bool DoorProcess::WaitFor(const std::function<bool()>& condition, Bound bound) {
  const auto give_up = SteadyClock::now() + bound;
  while (!condition()) {
    if (exit_) {
      // The program has ended: what it left on the line is all there will be.
      Drain();
      return condition();
    }
    if (!ReadOnce(give_up)) return condition();
  }
  return true;
}

// Searches the screen as it stands, not the bytes received: text since overwritten is not found,
// nor text that wraps, because ScreenText ends each row with a newline.
bool DoorProcess::WaitForText(std::string_view text, Bound bound) {
  return WaitFor([&] { return ScreenText().find(text) != std::string::npos; }, bound);
}

bool DoorProcess::WaitForTextOnRow(int row, std::string_view text, Bound bound) {
  return WaitFor([&] { return Row(row).find(text) != std::string::npos; }, bound);
}

bool DoorProcess::WaitForCursor(int row, int column, Bound bound) {
  return WaitFor(
      [&] { return screen_->CursorRow() == row && screen_->CursorColumn() == column; }, bound);
}

// A caller's terminal goes on reading what the program sends while it types, so a long paste
// never stalls on a program that is itself waiting to send: the bytes go out as the line takes
// them, and what comes back meanwhile is read onto the screen.
void DoorProcess::Type(std::string_view bytes) {
  if (line_ < 0) return;
  const int flags = ::fcntl(line_, F_GETFL);
  ::fcntl(line_, F_SETFL, flags | O_NONBLOCK);
  const auto give_up = SteadyClock::now() + Bound(60'000);
  // A write may take only part: after 4096 of 10000 bytes, 5904 remain for the next round. What is
  // unsent when the line closes or the 60 seconds are up is dropped without a report.
  while (!bytes.empty() && !line_closed_ && SteadyClock::now() < give_up) {
    const ssize_t put = ::write(line_, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<size_t>(put));
      continue;
    }
    if (put < 0 && errno != EAGAIN && errno != EINTR) break;
    pollfd wait{line_, POLLIN | POLLOUT, 0};
    if (::poll(&wait, 1, 1000) < 0 && errno != EINTR) break;
    if ((wait.revents & POLLIN) != 0) Drain();
  }
  if (line_ >= 0) ::fcntl(line_, F_SETFL, flags);
}

void DoorProcess::HangUp() {
  if (line_ < 0) return;
  ::close(line_);
  // From here Type and the screen's replies do nothing, and WaitForExit watches the process alone.
  line_ = -1;
  line_closed_ = true;
}

void DoorProcess::Signal(int signal) {
  if (pid_ > 0 && !exit_) ::kill(pid_, signal);
}

// Waits for the exit without reading the line, so the program's output piles up there; true when
// it still runs after the bound.
bool DoorProcess::RunsOnUnread(Bound bound) {
  if (exit_) return false;
  pollfd wait{process_fd_, POLLIN, 0};
  ::poll(&wait, 1, static_cast<int>(bound.count()));
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
  Reap(status);
  if (options_.relay_stops_at_exit) line_closed_ = true;
  return false;
}

// Goes on reading while the line is open, since a program stuck on a full line could not end. One
// that outlasts the bound is killed and gives nullopt, but exit_ is then set, so a later call
// returns that status.
std::optional<int> DoorProcess::WaitForExit(Bound bound) {
  const auto give_up = SteadyClock::now() + bound;
  while (!exit_) {
    if (line_closed_ || line_ < 0) {
      pollfd wait{process_fd_, POLLIN, 0};
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(give_up - SteadyClock::now());
      if (left.count() <= 0) break;
      ::poll(&wait, 1, static_cast<int>(left.count()) + 1);
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) Reap(status);
    } else if (!ReadOnce(give_up)) {
      break;
    }
  }
  if (!exit_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    Reap(status);
    return std::nullopt;
  }
  // What the program sent before it ended is still on the line.
  Drain();
  return exit_;
}

std::string DoorProcess::ScreenText() const {
  std::string text;
  for (int row = 1; row <= screen_->Rows(); ++row) text += screen_->RowText(row) + "\n";
  return text;
}

// Empty when the standard error was sent to the line, because the file is then not made.
std::string DoorProcess::StandardError() const {
  std::ifstream in(log_folder_ + "/stderr.txt", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Compares the four flag words, not the control characters. A socket has no modes to restore and
// counts as restored.
bool DoorProcess::TerminalModesRestored() const {
  if (their_end_ < 0) return true;
  termios now{};
  ::tcgetattr(their_end_, &now);
  return now.c_iflag == modes_before_.c_iflag && now.c_oflag == modes_before_.c_oflag &&
         now.c_lflag == modes_before_.c_lflag && now.c_cflag == modes_before_.c_cflag;
}

}  // namespace vr::e2e
