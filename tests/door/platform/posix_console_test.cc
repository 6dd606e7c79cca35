#include "door/platform/posix_console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/platform/fake_clock.h"
#include "door/screen/screen_grid.h"
#include "tests/support/vterm_screen.h"

namespace door {
namespace {

constexpr int kWaitMilliseconds = 10000;  // generous: only a broken console waits this long

// A pseudo-terminal standing in for the sysop's terminal; the test is the person at it.
class Pty {
 public:
  explicit Pty(int columns = 80, int rows = 25) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(grantpt(master_), 0);
    EXPECT_EQ(unlockpt(master_), 0);
    name_ = ptsname(master_);
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
    // Held open so the terminal's mode outlives the console, and for the end marker.
    slave_ = open(name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(slave_, 0);
  }
  ~Pty() {
    close(slave_);
    close(master_);
  }
  const std::string& Name() const { return name_; }
  void Resize(int columns, int rows) {
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  struct termios Mode() const {
    struct termios mode {};
    tcgetattr(slave_, &mode);
    return mode;
  }
  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything the console has written so far: a marker is written behind it and read back.
  std::string Output() {
    static const std::string kMarker = "\x1b]end-of-output\x07";
    EXPECT_EQ(write(slave_, kMarker.data(), kMarker.size()), static_cast<ssize_t>(kMarker.size()));
    std::string out;
    while (out.size() < kMarker.size() ||
           out.compare(out.size() - kMarker.size(), kMarker.size(), kMarker) != 0) {
      struct pollfd ready {master_, POLLIN, 0};
      if (poll(&ready, 1, kWaitMilliseconds) <= 0) {
        ADD_FAILURE() << "no marker in the output";
        return out;
      }
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<size_t>(n));
    }
    out.resize(out.size() - kMarker.size());
    return out;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string name_;
};

// Keys the console reads until `count` have come (each wait bounded), or what came.
std::vector<std::string> ReadKeys(PosixConsole& console, size_t count) {
  std::vector<std::string> keys;
  while (keys.size() < count) {
    if (auto key = console.ReadKey()) {
      keys.push_back(*key);
      continue;
    }
    struct pollfd ready {console.WaitDescriptor(), POLLIN, 0};
    if (poll(&ready, 1, kWaitMilliseconds) <= 0) break;
  }
  return keys;
}

bool Raw(const struct termios& mode) { return (mode.c_lflag & (ICANON | ECHO)) == 0; }

TEST(PosixConsole, RefusesATerminalSmallerThanTheScreen) {
  FakeClock clock;
  Pty pty(70, 20);
  PosixConsole console(clock);
  const std::string error = console.AttachTerminal(pty.Name());
  EXPECT_NE(error.find("70 columns and 20 rows"), std::string::npos) << error;
  EXPECT_NE(error.find("80 x 25"), std::string::npos) << error;
  EXPECT_FALSE(console.Attached());
  EXPECT_FALSE(Raw(pty.Mode()));
  EXPECT_NE(console.AttachTerminal("/nonexistent/tty"), "");
  EXPECT_NE(console.AttachTerminal("/dev/null"), "");
}

TEST(PosixConsole, RawWhileAttachedAndRestoredOnEveryWayOut) {
  FakeClock clock;
  Pty pty;
  const struct termios original = pty.Mode();
  ASSERT_FALSE(Raw(original));
  {
    PosixConsole console(clock);
    ASSERT_EQ(console.AttachTerminal(pty.Name()), "");
    EXPECT_TRUE(Raw(pty.Mode()));
    EXPECT_GE(console.WaitDescriptor(), 0);
    console.Suspend();  // the sysop's shell gets the terminal in its normal mode
    EXPECT_EQ(pty.Mode().c_lflag, original.c_lflag);
    console.Resume();
    EXPECT_TRUE(Raw(pty.Mode()));
    console.Detach();
    EXPECT_FALSE(console.Attached());
    EXPECT_EQ(pty.Mode().c_lflag, original.c_lflag);
    EXPECT_EQ(pty.Mode().c_iflag, original.c_iflag);
    EXPECT_EQ(pty.Mode().c_oflag, original.c_oflag);
    ASSERT_EQ(console.AttachTerminal(pty.Name()), "");
  }  // the destructor
  EXPECT_EQ(pty.Mode().c_lflag, original.c_lflag);
}

TEST(PosixConsole, AFatalSignalRestoresTheTerminal) {
  Pty pty;
  const struct termios original = pty.Mode();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct rlimit no_core {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    FakeClock clock;
    PosixConsole console(clock);
    if (!console.AttachTerminal(pty.Name()).empty()) _exit(3);
    if (!Raw(pty.Mode())) _exit(4);
    abort();
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;  // still dies of the signal
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  EXPECT_EQ(pty.Mode().c_lflag, original.c_lflag);
}

TEST(PosixConsole, DecodesTheTerminalsKeys) {
  FakeClock clock;
  Pty pty;
  PosixConsole console(clock);
  ASSERT_EQ(console.AttachTerminal(pty.Name()), "");
  pty.Type("a\r\x7f\x1b[A\x1bOP\x1b[21~\x1b[[A\x1bx\xc3\xa9");
  const std::vector<std::string> expected = {
      "a", "\r", "\b", std::string("\0\x48", 2), std::string("\0\x3b", 2),
      std::string("\0\x44", 2), std::string("\0\x3b", 2), std::string("\0\x2d", 2), "\x82"};
  EXPECT_EQ(ReadKeys(console, expected.size()), expected);
  EXPECT_FALSE(console.HasPendingKey());

  // Keys read from the terminal together wait in the console, where the waiter sees them.
  pty.Type("xy");
  EXPECT_EQ(ReadKeys(console, 1), std::vector<std::string>{"x"});
  if (!console.HasPendingKey()) {  // "y" came in a read of its own
    EXPECT_EQ(ReadKeys(console, 1), std::vector<std::string>{"y"});
  } else {
    EXPECT_EQ(console.ReadKey(), "y");
  }
  EXPECT_FALSE(console.HasPendingKey());

  // A lone Esc comes only once its pause has passed.
  pty.Type("\x1b");
  struct pollfd ready {console.WaitDescriptor(), POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, kWaitMilliseconds), 1);
  EXPECT_EQ(console.ReadKey(), std::nullopt);
  EXPECT_FALSE(console.HasPendingKey());
  ASSERT_TRUE(console.PendingKeyDeadline().has_value());
  clock.AdvanceTo(*console.PendingKeyDeadline());
  EXPECT_TRUE(console.HasPendingKey());
  EXPECT_EQ(console.ReadKey(), "\x1b");
  EXPECT_EQ(console.PendingKeyDeadline(), std::nullopt);

  // FlushKeys drops typed keys and a half-read sequence.
  pty.Type("zz\x1b[1");
  ASSERT_EQ(poll(&ready, 1, kWaitMilliseconds), 1);
  console.FlushKeys();
  EXPECT_EQ(console.PendingKeyDeadline(), std::nullopt);
  pty.Type("5~q");
  EXPECT_EQ(ReadKeys(console, 3), (std::vector<std::string>{"5", "~", "q"}));
}

void ExpectShows(const test::VtermScreen& terminal, const ScreenGrid& grid) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      ASSERT_EQ(terminal.At(row, column), grid.At(row, column))
          << "row " << row << " column " << column << "\n grid: " << grid.RowText(row)
          << "\n term: " << terminal.RowText(row);
    }
  }
  EXPECT_EQ(terminal.CursorVisible(), grid.CursorVisible());
  if (grid.CursorVisible()) {
    EXPECT_EQ(terminal.CursorRow(), grid.CursorRow());
    EXPECT_EQ(terminal.CursorColumn(), grid.CursorColumn());
  }
}

TEST(PosixConsole, PresentDrawsTheGridAndThenOnlyWhatChanged) {
  FakeClock clock;
  Pty pty;
  PosixConsole console(clock);
  ASSERT_EQ(console.AttachTerminal(pty.Name()), "");
  pty.Output();  // what attaching sent

  ScreenGrid grid;
  grid.Write("\x1b[1;37;44m\x1b[2J\x1b[2;3H\x1b[1;33;44mGold \xC9\xCD\xBB \x01\x18\xDB\xB0\xFA");
  grid.Write("\x1b[5;1H\x1b[0;31;40m\x1b[5;31;40mBlinking red\x1b[0m\x1b[23;70H\x1b[0;30;47mlast");
  for (int column = 1; column <= kScreenColumns; ++column) {
    grid.Put(24, column, Cell{static_cast<uint8_t>('0' + column % 10), 0x70});
    grid.Put(25, column, Cell{' ', 0x4E});
  }
  grid.Put(25, 80, Cell{'X', 0xCF});
  grid.Put(25, 1, Cell{0, 0x07});  // byte 0 shows as a blank
  grid.MoveCursor(7, 12);

  test::VtermScreen terminal(kScreenRows, kScreenColumns, test::VtermScreen::Encoding::kUtf8);
  console.Present(grid);
  terminal.Feed(pty.Output());
  Cell blank_zero = grid.At(25, 1);
  grid.Put(25, 1, Cell{' ', 0x07});
  ExpectShows(terminal, grid);
  grid.Put(25, 1, blank_zero);

  // Nothing changed: nothing is sent.
  console.Present(grid);
  EXPECT_EQ(pty.Output(), "");

  // A few cells and the cursor: a short update.
  grid.Write("\x1b[9;40H\x1b[1;32;40mok");
  grid.SetCursorVisible(false);
  console.Present(grid);
  const std::string update = pty.Output();
  EXPECT_LT(update.size(), 60u) << testing::PrintToString(update);
  terminal.Feed(update);
  grid.Put(25, 1, Cell{' ', 0x07});
  ExpectShows(terminal, grid);

  // After Invalidate everything is drawn again, on a terminal that showed something else.
  console.Invalidate();
  console.Present(grid);
  test::VtermScreen fresh(kScreenRows, kScreenColumns, test::VtermScreen::Encoding::kUtf8);
  fresh.Feed("\x1b[41mgarbage everywhere\x1b[2J\x1b[0m");
  fresh.Feed(pty.Output());
  ExpectShows(fresh, grid);

  // A resized terminal has rearranged what it showed: everything is drawn again.
  pty.Resize(100, 30);
  console.Present(grid);
  test::VtermScreen resized(30, 100, test::VtermScreen::Encoding::kUtf8);
  resized.Feed("\x1b[44mleft over\x1b[0m");
  resized.Feed(pty.Output());
  ExpectShows(resized, grid);
  EXPECT_EQ(resized.At(26, 1), Cell{});  // below the screen: cleared
  EXPECT_EQ(resized.RowText(1).substr(80), std::string(20, ' '));

  // Suspended, nothing is drawn; on Resume the whole screen comes back.
  console.Suspend();
  pty.Output();
  grid.Write("\x1b[10;1Hhidden");
  console.Present(grid);
  EXPECT_EQ(pty.Output(), "");
  console.Resume();
  console.Present(grid);
  test::VtermScreen after_shell(kScreenRows, kScreenColumns, test::VtermScreen::Encoding::kUtf8);
  after_shell.Feed(pty.Output());
  ExpectShows(after_shell, grid);
}

// Resized below the screen during a call, the terminal shows the notice alone, broken at
// blanks to its width; large enough again, it shows the whole screen.
TEST(PosixConsole, ANoticeFitsASmallTerminalAndTheScreenComesBackWhole) {
  FakeClock clock;
  Pty pty;
  PosixConsole console(clock);
  ASSERT_EQ(console.AttachTerminal(pty.Name()), "");
  ScreenGrid grid;
  grid.Write("\x1b[2;3H\x1b[1;33;44mGold\x1b[24;1H\x1b[0;30;47mstatus line");
  console.Present(grid);
  pty.Output();

  pty.Resize(30, 4);
  ASSERT_TRUE(console.Size().has_value());
  EXPECT_EQ(console.Size()->columns, 30);
  EXPECT_EQ(console.Size()->rows, 4);
  console.ShowNotice(TooSmallText("This terminal", {30, 4}) + " Make the window larger.");
  test::VtermScreen small(4, 30, test::VtermScreen::Encoding::kUtf8);
  small.Feed("\x1b[41mleft over\x1b[0m");
  small.Feed(pty.Output());
  EXPECT_EQ(small.RowText(1), "This terminal has 30 columns  ");
  EXPECT_EQ(small.RowText(2), "and 4 rows; the local screen  ");
  EXPECT_EQ(small.RowText(3), "needs at least 80 x 25. Make  ");
  EXPECT_EQ(small.RowText(4), "the window larger.            ");  // every row the terminal has
  EXPECT_FALSE(small.CursorVisible());

  // Asked again for every output while small: drawn once for each size.
  console.ShowNotice(TooSmallText("This terminal", {30, 4}) + " Make the window larger.");
  EXPECT_EQ(pty.Output(), "");

  pty.Resize(80, 25);
  console.Present(grid);
  test::VtermScreen large(kScreenRows, kScreenColumns, test::VtermScreen::Encoding::kUtf8);
  large.Feed("\x1b[41mthe notice\x1b[0m");
  large.Feed(pty.Output());
  ExpectShows(large, grid);
}

}  // namespace
}  // namespace door
