// The sysop's shell on a real pseudo-terminal standing for the local console's terminal.
#include "door/platform/posix_shell.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "door/platform/fake_console.h"

namespace door {
namespace {

// A console whose terminal is the slave side of a pseudo-terminal.
class PtyConsole : public FakeConsole {
 public:
  explicit PtyConsole(int terminal) : FakeConsole(true), terminal_(terminal) {}
  int WaitDescriptor() const override { return terminal_; }

 private:
  int terminal_;
};

class PosixShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  void TearDown() override {
    close(master_);
    close(slave_);
  }
  // Types a line at the terminal before the shell starts; the shell reads it from the queue.
  void Type(const std::string& text) {
    ASSERT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  std::string Screen() {
    std::string shown;
    char buffer[4096];
    ssize_t got;
    while ((got = read(master_, buffer, sizeof buffer)) > 0) shown.append(buffer, got);
    return shown;
  }

  int master_ = -1;
  int slave_ = -1;
};

TEST_F(PosixShellTest, RunsOnTheConsoleTerminalWithTheConsoleSuspendedAround) {
  PtyConsole console(slave_);
  PosixShell shell(console, "/bin/sh");
  Type("[ -t 0 ] && [ -t 1 ] && [ -t 2 ] && echo on-terminal-$((6*7)); exit 3\n");
  EXPECT_EQ(shell.RunInteractiveShell(), 3);
  EXPECT_NE(Screen().find("on-terminal-42"), std::string::npos);
  EXPECT_EQ(console.SuspendCount(), 1);
  EXPECT_EQ(console.ResumeCount(), 1);
  EXPECT_FALSE(console.Suspended());
}

TEST_F(PosixShellTest, InheritsNoDescriptorOfTheDoor) {
  // A descriptor without close-on-exec stands for the caller's line.
  int line[2];
  ASSERT_EQ(pipe(line), 0);
  PtyConsole console(slave_);
  PosixShell shell(console, "/bin/sh");
  Type("for n in " + std::to_string(line[0]) + " " + std::to_string(line[1]) + " " +
       std::to_string(master_) +
       "; do [ -e /proc/self/fd/$n ] && echo lea\"\"ked-$n; done; echo checked-$((1+1)); exit 0\n");
  EXPECT_EQ(shell.RunInteractiveShell(), 0);
  const std::string shown = Screen();
  EXPECT_NE(shown.find("checked-2"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("leaked-"), std::string::npos) << shown;
  close(line[0]);
  close(line[1]);
}

void CountSignal(int) {}

TEST_F(PosixShellTest, InterruptAndQuitDuringTheShellLeaveTheDoorRunning) {
  struct sigaction counting {}, before {}, after {};
  counting.sa_handler = CountSignal;
  sigemptyset(&counting.sa_mask);
  sigaction(SIGINT, &counting, &before);
  PtyConsole console(slave_);
  PosixShell shell(console, "/bin/sh");
  // Had the door not ignored them, SIGQUIT would end this test binary.
  Type("kill -INT $PPID; kill -QUIT $PPID; exit 4\n");
  EXPECT_EQ(shell.RunInteractiveShell(), 4);
  sigaction(SIGINT, &before, &after);
  EXPECT_EQ(after.sa_handler, &CountSignal);  // the door's own handler is back
}

TEST_F(PosixShellTest, TakesTheShellFromShellVariableOtherwiseBinSh) {
  const auto script = std::filesystem::temp_directory_path() /
                      ("sysop_shell_" + std::to_string(getpid()) + ".sh");
  std::ofstream(script) << "#!/bin/sh\nexit 5\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const char* saved = std::getenv("SHELL");
  const std::string saved_shell = saved != nullptr ? saved : "";
  PtyConsole console(slave_);
  PosixShell shell(console);

  setenv("SHELL", script.c_str(), 1);
  EXPECT_EQ(shell.RunInteractiveShell(), 5);
  unsetenv("SHELL");
  Type("exit 6\n");
  EXPECT_EQ(shell.RunInteractiveShell(), 6);

  if (saved != nullptr) setenv("SHELL", saved_shell.c_str(), 1);
  std::filesystem::remove(script);
}

TEST_F(PosixShellTest, WithoutATerminalNothingRuns) {
  FakeConsole console(true);  // no descriptor
  PosixShell shell(console, "/bin/sh");
  EXPECT_EQ(shell.RunInteractiveShell(), -1);
  EXPECT_EQ(console.SuspendCount(), 0);
}

// On the door's own controlling terminal the shell gets the foreground in a process group of
// its own, and the door has it back afterwards. Run in a child that makes the pseudo-terminal
// its controlling terminal; the child's exit code says what it found.
TEST_F(PosixShellTest, ShellHasTheForegroundAndTheDoorTakesItBack) {
  const pid_t door = fork();
  ASSERT_GE(door, 0);
  if (door == 0) {
    setsid();
    if (ioctl(slave_, TIOCSCTTY, 0) != 0) _exit(10);
    PtyConsole console(slave_);
    PosixShell shell(console, "/bin/sh");
    // /proc/PID/stat: pid (comm) state ppid pgrp session tty tpgid ...
    const std::string check =
        "set -- $(cat /proc/$$/stat); [ \"$5\" = \"$1\" ] && [ \"$8\" = \"$1\" ] && exit 7; "
        "exit 8\n";
    if (write(master_, check.data(), check.size()) < 0) _exit(11);
    const int status = shell.RunInteractiveShell();
    if (tcgetpgrp(slave_) != getpgrp()) _exit(12);
    _exit(status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(door, &status, 0), door);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7) << Screen();
}

// A signal that ends the call (the BBS's SIGTERM, say) ends the shell too, so the door can hand
// the drop file back at once instead of after the sysop's shell.
TEST_F(PosixShellTest, AnEndingSignalHangsTheShellUp) {
  int ending[2];
  ASSERT_EQ(pipe(ending), 0);
  ASSERT_EQ(write(ending[1], "T", 1), 1);  // the signal has come
  PtyConsole console(slave_);
  PosixShell shell(console, "/bin/sh");
  shell.SetEndingSignal(ending[0]);
  Type("sleep 30; exit 7\n");
  const int status = shell.RunInteractiveShell();
  EXPECT_TRUE(status == 128 + SIGHUP || status == 128 + SIGKILL) << status;
  EXPECT_EQ(console.ResumeCount(), 1);
  close(ending[0]);
  close(ending[1]);
}

// The sysop's terminal goes away while the shell runs: the shell is hung up with it and the
// door goes on, rather than waiting for a shell nobody can type into.
TEST_F(PosixShellTest, AHungUpTerminalEndsTheShell) {
  const pid_t door = fork();
  ASSERT_GE(door, 0);
  if (door == 0) {
    close(master_);
    setsid();
    if (ioctl(slave_, TIOCSCTTY, 0) != 0) _exit(10);
    signal(SIGHUP, CountSignal);  // the door outlives a hang-up of its terminal
    PtyConsole console(slave_);
    PosixShell shell(console, "/bin/sh");
    const int status = shell.RunInteractiveShell();
    _exit(status == 128 + SIGHUP || (status >= 0 && status != 7) ? 0 : 13);
  }
  // Once the shell is there, the terminal is hung up.
  const std::string ready = "echo ready-$((3*3)); read line; exit 7\n";
  ASSERT_EQ(write(master_, ready.data(), ready.size()), static_cast<ssize_t>(ready.size()));
  std::string shown;
  for (int reads = 0; shown.find("ready-9") == std::string::npos && reads < 1000; ++reads) {
    struct pollfd output {master_, POLLIN, 0};
    if (poll(&output, 1, 20000) <= 0) break;
    char buffer[512];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) shown.append(buffer, got);
  }
  ASSERT_NE(shown.find("ready-9"), std::string::npos) << shown;
  close(master_);
  master_ = open("/dev/null", O_RDONLY);  // for TearDown

  const int ended = static_cast<int>(syscall(SYS_pidfd_open, door, 0));
  ASSERT_GE(ended, 0);
  struct pollfd exit_watch {ended, POLLIN, 0};
  ASSERT_EQ(poll(&exit_watch, 1, 20000), 1) << "the door still waits for the shell";
  close(ended);
  int status = 0;
  ASSERT_EQ(waitpid(door, &status, 0), door);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace door
