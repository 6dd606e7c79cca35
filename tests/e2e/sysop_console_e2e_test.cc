// A remote call on the standard streams with the sysop watching on the terminal DOOR_CONSOLE
// names: the sysop's keys work there, and nothing the caller sends reaches them.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/line_harness.h"
#include "tests/support/vterm_screen.h"

namespace door::e2e {
namespace {

// The sysop's terminal: a pseudo-terminal whose screen an independent emulator shows.
class SysopTerminal {
 public:
  SysopTerminal() : screen_(25, 80, test::VtermScreen::Encoding::kUtf8) {
    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(pty_.slave, TIOCSWINSZ, &size);
  }
  const std::string& Device() const { return pty_.slave_path; }
  void Press(std::string_view keys) const {
    [[maybe_unused]] ssize_t ignored = write(pty_.master, keys.data(), keys.size());
  }
  bool Shows(std::string_view text) const {
    for (int row = 1; row <= 25; ++row) {
      if (screen_.RowText(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Reads what the door draws until the text is on the screen, within a generous bound.
  bool WaitFor(std::string_view text) {
    const auto give_up = Clock::now() + kBound;
    while (!Shows(text)) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now());
      pollfd ready{pty_.master, POLLIN, 0};
      if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
      char buffer[8192];
      const ssize_t got = read(pty_.master, buffer, sizeof buffer);
      if (got <= 0) return false;
      screen_.Feed(std::string_view(buffer, static_cast<size_t>(got)));
    }
    return true;
  }
  std::string Dump() const {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += screen_.RowText(row) + "\n";
    return all;
  }

 private:
  PtyPair pty_;
  test::VtermScreen screen_;
};

class SysopConsoleCall : public ::testing::Test {
 protected:
  SysopConsoleCall() {
    folder_.PutDoorSys();
    folder_.Configure("DOOR.SYS");
  }
  Launch RemoteCall(const std::string& console_device) {
    Launch launch;
    launch.arguments = {"vr.cfg", "/FD"};
    launch.environment = {"DOOR_CONSOLE=" + console_device, "SHELL=/bin/sh",
                          "PS1=sysop-shell> ", "TERM=xterm"};
    launch.standard_input = line_.slave;
    launch.standard_output = line_.slave;
    return launch;
  }

  PlayFolder folder_;
  PtyPair line_;  // the caller's line
};

TEST_F(SysopConsoleCall, TheSysopsKeysWorkOnTheConsoleAndTheCallersBytesNeverReachThem) {
  SysopTerminal sysop;
  Program program(folder_, RemoteCall(sysop.Device()));
  Caller caller(line_.TakeMaster());
  ASSERT_TRUE(caller.WaitFor("to Continue")) << caller.Received();
  ASSERT_TRUE(sysop.WaitFor("HOME=Help")) << sysop.Dump();

  // What terminals send for F5, F10, F8, F9 and the arrows, and the PC's NUL + scan codes.
  caller.Send("\x1b[15~\x1b[21~\x1b[19~\x1b[20~\x1b[A\x1bOP\x1b[[E");
  caller.Send(std::string("\0\x3f\0\x44\0\x42\0\x43\0\x48", 10));
  caller.Send("\r");
  // The menu drops keys typed ahead, the sysop's too, before it goes out.
  ASSERT_TRUE(caller.WaitFor("Make your selection"))
      << caller.Received();
  EXPECT_EQ(caller.Received().find("Sysop has exited"), std::string::npos);
  EXPECT_EQ(caller.Received().find("Sysop CHAT"), std::string::npos);
  EXPECT_FALSE(sysop.Shows("sysop-shell>"));

  sysop.Press("\x1b[21~");  // F10
  ASSERT_TRUE(caller.WaitFor("Sysop CHAT active at")) << caller.Received();
  caller.Send("hi sysop\r");
  ASSERT_TRUE(sysop.WaitFor("hi sysop")) << sysop.Dump();
  sysop.Press("\x1b");
  ASSERT_TRUE(caller.WaitFor("Sysop CHAT ended at")) << caller.Received();
  ASSERT_TRUE(caller.WaitFor("to Continue"));
  caller.Send("\r");
  // The menu is painted back, and its input goes on.
  ASSERT_TRUE(caller.WaitFor("Make your selection")) << caller.Received();

  sysop.Press("\x1b[15~");  // F5
  ASSERT_TRUE(caller.WaitFor("Sysop has exited to the shell ...")) << caller.Received();
  ASSERT_TRUE(sysop.WaitFor("sysop-shell>")) << sysop.Dump();
  sysop.Press("echo sh-$((2+3)); tty; echo tty-$((3+4))\n");
  ASSERT_TRUE(sysop.WaitFor("sh-5") && sysop.WaitFor("tty-7")) << sysop.Dump();
  // The shell is on a terminal shown on the console (its own, carried there), never the
  // caller's line.
  EXPECT_TRUE(sysop.Shows("/dev/pts/")) << sysop.Dump();
  // (The blank after it: the caller's /dev/pts/3 must not be found in the shell's /dev/pts/36.)
  EXPECT_FALSE(sysop.Shows(line_.slave_path + " ")) << sysop.Dump();
  sysop.Press("exit\n");
  ASSERT_TRUE(caller.WaitFor("I'm back. Thanks for waiting!")) << caller.Received();
  caller.Send("\r");
  ASSERT_TRUE(caller.WaitFor("Make your selection")) << caller.Received();

  sysop.Press("\x1b[19~");  // F8
  EXPECT_EQ(program.WaitForExit(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "GATWRT.ERR"));
}

// The BBS ends the door (SIGTERM) while the sysop is in the shell: the shell goes, the drop
// file goes back and the door ends, without waiting for the sysop.
TEST_F(SysopConsoleCall, AnEndingSignalDuringTheShellEndsTheCallAtOnce) {
  SysopTerminal sysop;
  const ino_t before = folder_.Inode("DOOR.SYS");
  Program program(folder_, RemoteCall(sysop.Device()));
  Caller caller(line_.TakeMaster());
  ASSERT_TRUE(caller.WaitFor("to Continue")) << caller.Received();
  ASSERT_TRUE(sysop.WaitFor("HOME=Help")) << sysop.Dump();
  sysop.Press("\x1b[15~");  // F5
  ASSERT_TRUE(sysop.WaitFor("sysop-shell>")) << sysop.Dump();
  sysop.Press("sleep 60\n");
  program.Signal(SIGTERM);
  EXPECT_EQ(program.WaitForExit(), 0);
  EXPECT_NE(folder_.Inode("DOOR.SYS"), before);  // written back
}

// The sysop's terminal is mostly some other session's controlling terminal (a pane or a
// virtual console with its own program in the foreground), which the shell cannot take over:
// Ctrl-C in the shell must not signal that program, and the shell goes on.
TEST_F(SysopConsoleCall, CtrlCInTheShellOnAnotherSessionsTerminalSignalsNobodyThere) {
  SysopTerminal sysop;
  const pid_t holder = ::fork();
  if (holder == 0) {
    // SIGINT held blocked, so one sent to it stays pending where the test can see it.
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    ::sigprocmask(SIG_BLOCK, &interrupt, nullptr);
    ::signal(SIGINT, SIG_DFL);
    ::setsid();
    const int own = ::open(sysop.Device().c_str(), O_RDWR);  // becomes its controlling terminal
    if (own < 0) ::_exit(1);
    for (;;) ::pause();
  }
  ASSERT_GT(holder, 0);
  Program program(folder_, RemoteCall(sysop.Device()));
  Caller caller(line_.TakeMaster());
  ASSERT_TRUE(ReachMenu(caller)) << caller.Received();
  ASSERT_TRUE(sysop.WaitFor("HOME=Help")) << sysop.Dump();

  sysop.Press("\x1b[15~");  // F5
  ASSERT_TRUE(sysop.WaitFor("sysop-shell>")) << sysop.Dump();
  sysop.Press("\x03");
  sysop.Press("\necho alive-$((1+1))\n");
  ASSERT_TRUE(sysop.WaitFor("alive-2")) << sysop.Dump();
  // The terminal handled the Ctrl-C before the later line, so a signal would be pending now.
  const std::string holder_status = ReadWhole("/proc/" + std::to_string(holder) + "/status");
  const size_t pending = holder_status.find("ShdPnd:");
  ASSERT_NE(pending, std::string::npos);
  const unsigned long long pending_signals =
      std::stoull(holder_status.substr(pending + 7, 24), nullptr, 16);
  EXPECT_EQ(pending_signals & (1ULL << (SIGINT - 1)), 0U)
      << "the terminal's own program was interrupted";
  sysop.Press("exit\n");
  ASSERT_TRUE(caller.WaitFor("I'm back. Thanks for waiting!")) << caller.Received();
  caller.Send("\r");
  ASSERT_TRUE(caller.WaitFor("Make your selection")) << caller.Received();
  sysop.Press("\x1b[19~");  // F8
  EXPECT_EQ(program.WaitForExit(), 0);
  ::kill(holder, SIGKILL);
  int status = 0;
  ::waitpid(holder, &status, 0);
}

TEST_F(SysopConsoleCall, TheCallersOwnLineIsRefusedAsTheConsole) {
  Program program(folder_, RemoteCall(line_.slave_path));
  Caller caller(line_.TakeMaster());
  ASSERT_TRUE(caller.WaitFor("to Continue")) << caller.Received();
  caller.Send("\x1b[15~\x1b[21~");
  caller.Send("\r");
  // The menu drops keys typed ahead, the sysop's too, before it goes out.
  ASSERT_TRUE(caller.WaitFor("Make your selection"))
      << caller.Received();
  EXPECT_EQ(caller.Received().find("Sysop has exited"), std::string::npos);
  EXPECT_EQ(caller.Received().find("HOME=Help"), std::string::npos);  // no status line drawn
  program.Signal(SIGTERM);
  EXPECT_EQ(program.WaitForExit(), 0);
  EXPECT_NE(folder_.Get("GATWRT.ERR").find("106"), std::string::npos) << folder_.Get("GATWRT.ERR");
}

}  // namespace
}  // namespace door::e2e
