// The real program on the standard streams (/FD), as a Linux BBS starts a native door: the
// caller is on a pseudo-terminal. A hang-up or an ending signal while the door waits for a
// key ends the run at once with exit code 0, the drop file handed back and the terminal's
// modes as the BBS left them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DoorOnAPty : public ::testing::Test {
 protected:
  DoorOnAPty() {
    std::string name = (fs::temp_directory_path() / "vr-e2e-line-XXXXXX").string();
    dir_ = ::mkdtemp(name.data());
    fs::copy_file(VR_BINARY_DIR "/play/SETUP.DAT", dir_ / "SETUP.DAT");
    fs::copy_file(VR_BINARY_DIR "/play/VRQUEST1.DAT", dir_ / "VRQUEST1.DAT");
    fs::copy_file(VR_SOURCE_DIR "/tests/fixtures/dropfiles/door52.sys", dir_ / "DOOR.SYS");
    std::ofstream(dir_ / "vr.cfg", std::ios::binary) << "DOOR.SYS\r\nSynchronet\r\nJane\r\nSysop\r\n";
    EXPECT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ::tcgetattr(slave_, &before_);
  }
  ~DoorOnAPty() override {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    ::close(slave_);
    fs::remove_all(dir_);
  }

  void Start() {
    child_ = ::fork();
    if (child_ == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      ::dup2(slave_, 0);
      ::dup2(slave_, 1);
      const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(err, 2);
      ::close(master_);
      char* argv[] = {const_cast<char*>(VR_BINARY_DIR "/virelanthorne"),
                      const_cast<char*>("vr.cfg"), const_cast<char*>("/FD"), nullptr};
      char* environment[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
      ::execve(argv[0], argv, environment);
      ::_exit(127);
    }
  }

  // Reads what the door sends until `text` has come, within a generous bound.
  bool AwaitText(const std::string& text) {
    const auto give_up = Clock::now() + seconds(30);
    while (received_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now());
      if (left.count() <= 0) return false;
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char buffer[4096];
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) return false;
      received_.append(buffer, static_cast<size_t>(got));
    }
    return true;
  }

  // The program's exit status once it ends within a generous bound; -1 when it does not.
  int AwaitExit() {
    const pid_t child = child_;
    auto ended = std::async(std::launch::async, [child] {
      int status = 0;
      ::waitpid(child, &status, 0);
      return status;
    });
    if (ended.wait_for(seconds(30)) != std::future_status::ready) {
      ::kill(child, SIGKILL);
      ended.wait();
      child_ = -1;
      return -1;
    }
    child_ = -1;
    const int status = ended.get();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }

  // Up to the title's pause: the door asked whether the terminal speaks ANSI and was told so.
  void StartAndReachTheTitle() {
    Start();
    ASSERT_TRUE(AwaitText("\x1b[6n")) << received_;
    ASSERT_EQ(::write(master_, "\x1b[1;1R", 6), 6);
    ASSERT_TRUE(AwaitText("Continue")) << received_;
  }

  fs::path dir_;
  int master_ = -1, slave_ = -1;
  pid_t child_ = -1;
  termios before_{};
  std::string received_;
};

TEST_F(DoorOnAPty, AHangUpEndsTheRunAndHandsTheDropFileBack) {
  StartAndReachTheTitle();
  termios during{};
  ::tcgetattr(slave_, &during);
  EXPECT_FALSE(during.c_lflag & ECHO);  // raw while the door runs
  fs::last_write_time(dir_ / "DOOR.SYS", fs::file_time_type::clock::now() - std::chrono::hours(1));
  const auto stamp = fs::last_write_time(dir_ / "DOOR.SYS");

  ::close(master_);
  master_ = -1;
  EXPECT_EQ(AwaitExit(), 0) << Bytes(dir_ / "err.txt");
  EXPECT_NE(fs::last_write_time(dir_ / "DOOR.SYS"), stamp);  // written back
  EXPECT_FALSE(fs::exists(dir_ / "GATWRT.ERR")) << Bytes(dir_ / "GATWRT.ERR");
}

TEST_F(DoorOnAPty, AnEndingSignalEndsTheRunAndRestoresTheTerminal) {
  StartAndReachTheTitle();
  ASSERT_EQ(::kill(child_, SIGTERM), 0);
  EXPECT_EQ(AwaitExit(), 0) << Bytes(dir_ / "err.txt");
  termios after{};
  ::tcgetattr(slave_, &after);
  EXPECT_EQ(after.c_lflag, before_.c_lflag);
  EXPECT_EQ(after.c_iflag, before_.c_iflag);
  EXPECT_EQ(after.c_oflag, before_.c_oflag);
  EXPECT_FALSE(fs::exists(dir_ / "GATWRT.ERR")) << Bytes(dir_ / "GATWRT.ERR");
}

}  // namespace
