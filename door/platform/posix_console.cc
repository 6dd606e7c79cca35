#include "door/platform/posix_console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "door/platform/descriptor_io.h"
#include "door/screen/cp437.h"

namespace door {
namespace {

// What the terminal is told when it is given back: plain colours, line wrap and the cursor
// as they normally are.
constexpr char kNormalTerminal[] = "\x1b[0m\x1b[?7h\x1b[?25h";

// A signal handler can reach only static data, so the modes to put back when the program dies
// of a signal are kept here, one slot per attached terminal. A console fills its slot before
// it publishes the descriptor, and clears the descriptor before it lets the terminal go.
struct RestoreSlot {
  std::atomic<bool> claimed{false};
  std::atomic<int> fd{-1};
  struct termios mode {};
};
constexpr int kRestoreSlots = 8;
RestoreSlot restore_slots[kRestoreSlots];

// The fatal signals whose default would leave the terminal raw. SIGHUP, SIGTERM and SIGINT
// are not here: the kit catches those and ends the run in order, restoring on the way out.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT,
                                 SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};
struct sigaction previous_actions[NSIG];

// Async-signal-safe: tcsetattr and write only.
void RestoreAllTerminals() {
  for (RestoreSlot& slot : restore_slots) {
    const int fd = slot.fd.load(std::memory_order_acquire);
    if (fd < 0) continue;
    [[maybe_unused]] ssize_t ignored = write(fd, kNormalTerminal, sizeof kNormalTerminal - 1);
    tcsetattr(fd, TCSANOW, &slot.mode);
  }
}

void OnFatalSignal(int signal_number, siginfo_t* info, void*) {
  const int saved_errno = errno;
  RestoreAllTerminals();
  sigaction(signal_number, &previous_actions[signal_number], nullptr);
  errno = saved_errno;
  // A fault repeats when the handler returns and then meets the previous action (a sanitizer's
  // report, or the default core dump); a signal that was sent must be sent again.
  if (info == nullptr || info->si_code <= 0) raise(signal_number);
}

void InstallTerminalRestore() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int signal_number : kFatalSignals) {
      struct sigaction action {};
      action.sa_sigaction = &OnFatalSignal;
      action.sa_flags = SA_SIGINFO;
      sigfillset(&action.sa_mask);
      struct sigaction previous {};
      if (sigaction(signal_number, nullptr, &previous) != 0) continue;
      if (previous.sa_handler == SIG_IGN) continue;
      previous_actions[signal_number] = previous;
      sigaction(signal_number, &action, nullptr);
    }
    std::atexit(&RestoreAllTerminals);  // an exit that skips the destructors
  });
}

int ClaimRestoreSlot(int fd, const struct termios& mode) {
  for (int i = 0; i < kRestoreSlots; ++i) {
    bool expected = false;
    if (restore_slots[i].claimed.compare_exchange_strong(expected, true)) {
      restore_slots[i].mode = mode;
      restore_slots[i].fd.store(fd, std::memory_order_release);
      return i;
    }
  }
  return -1;
}

void ReleaseRestoreSlot(int slot) {
  if (slot < 0) return;
  restore_slots[slot].fd.store(-1, std::memory_order_release);
  restore_slots[slot].claimed.store(false);
}

void SetNonBlocking(int fd, bool on) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK));
}

// SGR colour numbers of the PC colours (the same mapping works both ways).
constexpr char kAnsiDigitOfPc[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

void AppendSgr(uint8_t attribute, std::string& out) {
  out += "\x1b[0";
  if (attribute & 0x08) {
    // Bright: bold for terminals that brighten bold text, and the bright colour for those that
    // only thicken it.
    out += ";1;9";
  } else {
    out += ";3";
  }
  out += kAnsiDigitOfPc[attribute & 0x07];
  out += ";4";
  out += kAnsiDigitOfPc[(attribute >> 4) & 0x07];
  if (attribute & 0x80) out += ";5";
  out += 'm';
}

void AppendMove(int row, int column, std::string& out) {
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

PosixConsole::~PosixConsole() { Detach(); }

int PosixConsole::OpenTerminal(const std::string& device, std::string& error) {
  constexpr int kFlags = O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  if (!device.empty()) {
    const int fd = open(device.c_str(), kFlags);
    if (fd < 0) error = device + ": " + std::strerror(errno);
    return fd;
  }
  // The terminal the door runs in, opened afresh by name: a descriptor of the console's own,
  // whose flags the door's parent does not share.
  for (int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (!isatty(standard)) continue;
    const char* name = ttyname(standard);
    if (name == nullptr) continue;
    const int fd = open(name, kFlags);
    if (fd >= 0) return fd;
  }
  const int fd = open("/dev/tty", kFlags);
  if (fd < 0) error = "the door is not running in a terminal, so the local screen cannot be shown";
  return fd;
}

std::string PosixConsole::AttachTerminal(const std::string& device) {
  Detach();
  std::string error;
  const int fd = OpenTerminal(device, error);
  if (fd < 0) return error;
  const std::string name = device.empty() ? std::string("the terminal") : device;
  if (!isatty(fd)) {
    close(fd);
    return name + " is not a terminal";
  }
  struct winsize size {};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || !HoldsLocalScreen({size.ws_col, size.ws_row})) {
    close(fd);
    return TooSmallText(name, {size.ws_col, size.ws_row}) +
           " Make the window larger and start again.";
  }
  columns_ = size.ws_col;
  rows_ = size.ws_row;
  if (tcgetattr(fd, &saved_mode_) != 0) {
    error = name + ": " + std::strerror(errno);
    close(fd);
    return error;
  }
  InstallTerminalRestore();
  fd_ = fd;
  restore_slot_ = ClaimRestoreSlot(fd, saved_mode_);
  suspended_ = false;
  keys_.Clear();
  if (!EnterRawMode()) {
    error = name + ": " + std::strerror(errno);
    Detach();
    return error;
  }
  Invalidate();
  return {};
}

bool PosixConsole::EnterRawMode() {
  struct termios raw = saved_mode_;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSANOW, &raw) != 0) return false;
  // No line wrap while the screen is drawn, so the bottom right cell never scrolls it.
  WriteAll("\x1b[?7l");
  return fd_ >= 0;
}

void PosixConsole::RestoreMode() {
  WriteAll(kNormalTerminal);
  if (fd_ >= 0) tcsetattr(fd_, TCSADRAIN, &saved_mode_);
}

void PosixConsole::Detach() {
  if (fd_ < 0) return;
  if (!suspended_) {
    // Below the drawn screen, so whatever runs next in the terminal starts on a fresh line.
    WriteAll("\x1b[" + std::to_string(kScreenRows) + ";1H\r\n");
    RestoreMode();
  }
  Lose();
}

void PosixConsole::Lose() {
  ReleaseRestoreSlot(restore_slot_);
  restore_slot_ = -1;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  suspended_ = false;
  keys_.Clear();
  Invalidate();
}

bool PosixConsole::WriteAll(const std::string& bytes) {
  size_t written = 0;
  while (fd_ >= 0 && written < bytes.size()) {
    const ssize_t n = write(fd_, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd ready {fd_, POLLOUT, 0};
      const int result = poll(&ready, 1, kWriteStallMilliseconds);
      if (result < 0 && errno == EINTR) continue;
      if (result == 0) return false;  // a terminal that stopped taking output: skip the frame
      if (result > 0 && (ready.revents & POLLOUT)) continue;
    }
    Lose();
    return false;
  }
  return fd_ >= 0;
}

void PosixConsole::Present(const ScreenGrid& grid) {
  if (fd_ < 0 || suspended_) return;
  notice_.clear();  // the screen takes the notice's place
  // A terminal that was resized has rearranged (or lost) what it showed: draw it all again.
  struct winsize size {};
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && (size.ws_col != columns_ || size.ws_row != rows_)) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
    Invalidate();
  }
  std::string out;
  if (!drawn_valid_) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    drawn_attribute_ = -1;
    drawn_row_ = drawn_column_ = -1;
    drawn_cursor_visible_ = -1;
  }
  const size_t header = out.size();
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell cell = grid.At(row, column);
      Cell& drawn = drawn_[(row - 1) * kScreenColumns + column - 1];
      if (drawn_valid_ && drawn == cell) continue;
      if (out.size() == header && drawn_cursor_visible_ != 0) out += "\x1b[?25l";  // no flicker
      if (row != drawn_row_ || column != drawn_column_) AppendMove(row, column, out);
      if (cell.attribute != drawn_attribute_) AppendSgr(cell.attribute, out);
      AppendUtf8(cell.character == 0 ? U' ' : Cp437ToUnicode(cell.character), out);
      drawn = cell;
      drawn_attribute_ = cell.attribute;
      drawn_row_ = row;
      drawn_column_ = column < kScreenColumns ? column + 1 : -1;  // the last column: unknown
    }
  }
  const bool cells_drawn = out.size() > header;
  if (cells_drawn) drawn_cursor_visible_ = 0;
  if (grid.CursorVisible()) {
    if (grid.CursorRow() != drawn_row_ || grid.CursorColumn() != drawn_column_) {
      AppendMove(grid.CursorRow(), grid.CursorColumn(), out);
      drawn_row_ = grid.CursorRow();
      drawn_column_ = grid.CursorColumn();
    }
    if (drawn_cursor_visible_ != 1) out += "\x1b[?25h";
    drawn_cursor_visible_ = 1;
  } else {
    if (drawn_cursor_visible_ != 0) out += "\x1b[?25l";
    drawn_cursor_visible_ = 0;
  }
  drawn_valid_ = true;
  if (!out.empty() && !WriteAll(out)) Invalidate();
}

std::optional<TerminalSize> PosixConsole::Size() const {
  struct winsize size {};
  if (fd_ < 0 || ioctl(fd_, TIOCGWINSZ, &size) != 0) return std::nullopt;
  return TerminalSize{size.ws_col, size.ws_row};
}

void PosixConsole::ShowNotice(const std::string& text) {
  if (fd_ < 0 || suspended_) return;
  const TerminalSize size = Size().value_or(TerminalSize{kScreenColumns, kScreenRows});
  // Asked again on every output while the terminal stays small: drawn once for each size.
  if (!notice_.empty() && notice_ == text && notice_size_.columns == size.columns &&
      notice_size_.rows == size.rows) {
    return;
  }
  // Line wrap is off while the console draws, so the text is broken at blanks here, one
  // terminal row a piece, as many rows as the terminal has.
  const size_t width = static_cast<size_t>(std::max(size.columns, 1));
  std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
  size_t start = 0;
  for (int row = 1; row <= size.rows && start < text.size(); ++row) {
    size_t end = std::min(text.size(), start + width);
    if (end < text.size()) {
      const size_t blank = text.rfind(' ', end);
      if (blank != std::string::npos && blank > start) end = blank;
    }
    AppendMove(row, 1, out);
    out.append(text, start, end - start);
    start = end;
    while (start < text.size() && text[start] == ' ') ++start;
  }
  // Whatever the screen showed before is gone: the next Present draws it whole.
  Invalidate();
  if (!WriteAll(out)) return;
  notice_ = text;
  notice_size_ = size;
  // What Present last saw, so that it does not take this size for a new one.
  columns_ = size.columns;
  rows_ = size.rows;
}

void PosixConsole::Pump() {
  if (fd_ < 0 || suspended_) return;
  char buffer[512];
  for (int reads = 0; reads < 32; ++reads) {  // a bounded amount per call: keys, not a flood
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      keys_.Feed(std::string_view(buffer, static_cast<size_t>(n)), clock_.Monotonic());
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    Lose();  // end of file or EIO: the terminal hung up
    return;
  }
}

std::optional<std::string> PosixConsole::ReadKey() {
  Pump();
  if (fd_ < 0) return std::nullopt;
  return keys_.Next(clock_.Monotonic());
}

bool PosixConsole::HasPendingKey() const {
  return fd_ >= 0 && !suspended_ && keys_.HasKey(clock_.Monotonic());
}

void PosixConsole::FlushKeys() {
  Pump();
  keys_.Clear();
}

void PosixConsole::Suspend() {
  if (fd_ < 0 || suspended_) return;
  WriteAll("\x1b[0m\x1b[H\x1b[2J");
  RestoreMode();
  if (fd_ < 0) return;
  SetNonBlocking(fd_, false);  // in case the shell is handed this very descriptor
  keys_.Clear();
  suspended_ = true;
}

void PosixConsole::Resume() {
  if (fd_ < 0 || !suspended_) return;
  SetNonBlocking(fd_, true);
  suspended_ = false;
  if (!EnterRawMode()) {
    Lose();
    return;
  }
  keys_.Clear();
  Invalidate();
}

void PosixConsole::WriteStandardError(std::string_view line) {
  // Best effort: a BBS that closed the stream has nothing to log it with.
  if (door::WriteAll(STDERR_FILENO, line) != 0) return;
}

}  // namespace door
