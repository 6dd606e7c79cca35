// The play command's sysop keys on a real pseudo-terminal: the program as built, started
// LOCAL in the play folder, its screen read back through an independent terminal emulator.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/vterm_screen.h"

namespace door {
namespace {

using Clock = std::chrono::steady_clock;

class LocalGame {
 public:
  LocalGame() : screen_(25, 80, test::VtermScreen::Encoding::kUtf8) {
    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(VR_BINARY_DIR "/play") != 0) _exit(120);
      setenv("SHELL", "/bin/sh", 1);
      setenv("TERM", "xterm", 1);
      setenv("PS1", "sysop-shell> ", 1);
      execl(VR_BINARY_DIR "/virelanthorne", "virelanthorne", "LOCAL", static_cast<char*>(nullptr));
      _exit(121);
    }
    // The emulator answers what a terminal answers (a cursor-position report, say).
    screen_.SetReplyCallback([this](std::string_view reply) { Press(std::string(reply)); });
  }
  ~LocalGame() {
    // Hanging the terminal up ends the program and anything it started there.
    if (master_ >= 0) close(master_);
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool Started() const { return pid_ > 0; }
  void Press(const std::string& keys) {
    ssize_t ignored = write(master_, keys.data(), keys.size());
    (void)ignored;
  }

  // Reads the program's output until the screen shows what is expected, within generous bounds.
  bool WaitFor(const std::function<bool()>& shown, std::chrono::seconds bound = std::chrono::seconds(30)) {
    const auto deadline = Clock::now() + bound;
    while (!shown()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      struct pollfd ready {master_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[8192];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) return shown();
      screen_.Feed(std::string_view(buffer, static_cast<size_t>(got)));
    }
    return true;
  }
  bool WaitForText(const std::string& text) {
    return WaitFor([&] { return ScreenHas(text); });
  }
  bool ScreenHas(const std::string& text) const {
    for (int row = 1; row <= 25; ++row) {
      if (screen_.RowText(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::string Row(int row) const { return screen_.RowText(row); }
  std::string Dump() const {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += screen_.RowText(row) + "\n";
    return all;
  }

  // Waits for the program to end; its exit code, or -1.
  int WaitForExit() {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      // Keep the terminal drained so the program never blocks writing its farewell.
      struct pollfd ready {master_, POLLIN, 0};
      if (poll(&ready, 1, 100) > 0) {
        char buffer[8192];
        if (read(master_, buffer, sizeof buffer) <= 0) continue;
      }
    }
    return -1;
  }

 private:
  test::VtermScreen screen_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
};

TEST(SysopKeysOnATerminal, HelpTimeShellChatAndDrop) {
  LocalGame game;
  ASSERT_TRUE(game.Started());
  ASSERT_TRUE(game.WaitForText("HOME=Help")) << game.Dump();

  game.Press("\x1b[H");  // Home
  ASSERT_TRUE(game.WaitForText("Subtract Time")) << game.Dump();
  game.Press("\x1b[A");  // Up: 999 minutes of a local start and five more
  ASSERT_TRUE(game.WaitFor([&] { return game.Row(25).substr(69, 4) == "1004"; })) << game.Dump();

  game.Press("\x1b[15~");  // F5
  ASSERT_TRUE(game.WaitFor([&] { return !game.ScreenHas("HOME=Help"); })) << game.Dump();
  ASSERT_TRUE(game.WaitForText("sysop-shell> ")) << game.Dump();
  game.Press("echo sh-$((2+3))\n");
  ASSERT_TRUE(game.WaitForText("sh-5")) << game.Dump();
  game.Press("exit\n");
  ASSERT_TRUE(game.WaitForText("I'm back. Thanks for waiting!")) << game.Dump();
  game.Press("\r");
  ASSERT_TRUE(game.WaitFor([&] { return !game.ScreenHas("I'm back"); })) << game.Dump();

  game.Press("\x1b[21~");  // F10
  ASSERT_TRUE(game.WaitForText("Sysop CHAT active at")) << game.Dump();
  game.Press("hello there\r");
  ASSERT_TRUE(game.WaitForText("hello there")) << game.Dump();
  game.Press("\x1b");  // Esc ends the chat
  ASSERT_TRUE(game.WaitForText("Sysop CHAT ended at")) << game.Dump();
  game.Press("\r");
  ASSERT_TRUE(game.WaitFor([&] { return !game.ScreenHas("Sysop CHAT"); })) << game.Dump();

  game.Press("\x1b[19~");  // F8 drops the caller
  EXPECT_EQ(game.WaitForExit(), 0);
}

}  // namespace
}  // namespace door
