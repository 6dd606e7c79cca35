// The real program when it cannot start: the caller on the line reads why in plain text
// instead of a blank screen, GATWRT.ERR gets its usual line and one of detail, and the
// standard error (which BBSes log) one line. A drop file the BBS wrote in another letter case
// than the configuration gives is found and handed back under its own name. And a BBS that
// listens for its door on a loopback port (/SOCKET=) gets the caller's call on that socket.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/support/door_process.h"
#include "tests/e2e/support/game_caller.h"
#include "tests/e2e/support/node_folder.h"

namespace vr::e2e {
namespace {


TEST(StartupNotice, AMissingDropFileIsToldToTheCallerTheLogAndTheStandardError) {
  NodeFolder node;
  node.PutConfig("DOOR.SYS");  // and no DOOR.SYS
  DoorProcess door(node);
  const std::string notice = "Virelanthorne could not start: the drop file was not found";
  EXPECT_EQ(door.WaitForExit(), 0);
  // Plain text, nothing else; 84 characters, so broken at a blank within 79 columns.
  EXPECT_EQ(door.Received(), "\r\n" + notice + ". The sysop has been\r\ntold.\r\n");
  std::string first_row = notice + ". The sysop has been";
  first_row.resize(80, ' ');
  EXPECT_EQ(door.Row(2), first_row) << door.ScreenText();
  EXPECT_EQ(door.Row(3).substr(0, 6), "told. ") << door.ScreenText();

  const std::vector<std::string> log = node.ErrorLog();
  ASSERT_EQ(log.size(), 2u) << node.Get("GATWRT.ERR");
  EXPECT_EQ(log[0].rfind("Gatewright: ERROR #  53  in Line 30  ON ", 0), 0u) << log[0];
  EXPECT_EQ(log[1], "    DOOR.SYS was not found, nor DOOR.SYS in any letter case in " +
                        std::filesystem::canonical(node.Path()).string() + "; VR.CFG line 1 reads \"DOOR.SYS\"");
  EXPECT_EQ(door.StandardError(), notice + " (File not found, location 30): " +
                                      log[1].substr(4) + "\n");
}

TEST(StartupNotice, TheGamesOwnFilesAreCheckedBeforeTheTitle) {
  const struct {
    const char* what;
    const char* notice;
    const char* logged;
    const char* detail;  // the end of the detail line
  } cases[] = {
      {"no question file", "the question file was not found. The sysop has\r\nbeen told.",
       "ERROR #  53  in Line 223 ",
       "VRQUEST1.DAT in any letter case there; vrquest builds it from a question source"},
      {"a short SETUP.DAT", "SETUP.DAT could not be read. The sysop has been\r\ntold.",
       "ERROR #  62  in Line 202 ", "SETUP.DAT has 2 lines; it needs 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NodeFolder node;
    node.PutConfig("DOOR.SYS");
    node.PutDoorSys({});
    if (std::string(c.what) == "no question file") {
      std::filesystem::remove(node / "VRQUEST1.DAT");
    } else {
      node.Put("SETUP.DAT", "\r\n\r\n");
    }
    DoorProcess door(node);
    // Within 79 columns, broken at a blank.
    const std::string notice = std::string("Virelanthorne could not start: ") + c.notice;
    EXPECT_EQ(door.WaitForExit(), 0);
    EXPECT_NE(door.Received().find("\r\n" + notice + "\r\n"), std::string::npos)
        << door.Received();
    EXPECT_EQ(door.Received().find("V i r e l a n t h o r n e"), std::string::npos);  // no title
    const std::vector<std::string> log = node.ErrorLog();
    ASSERT_EQ(log.size(), 2u) << node.Get("GATWRT.ERR");
    EXPECT_NE(log[0].find(c.logged), std::string::npos) << log[0];
    EXPECT_EQ(log[1].substr(0, 4), "    ");
    EXPECT_NE(log[1].find(c.detail), std::string::npos) << log[1];
    EXPECT_NE(door.StandardError().find(c.detail), std::string::npos) << door.StandardError();
    EXPECT_FALSE(node.Exists("VRQUEST1.DAT") && std::string(c.what) == "no question file")
        << "an empty question file was made";
  }
}

TEST(StartupNotice, ADropFileInAnotherLetterCaseIsPlayedAndHandedBackUnderItsOwnName) {
  NodeFolder node;
  node.PutConfig("DOOR.SYS");
  node.Put("door.sys", NodeFolder::DoorSysBytes({}));
  const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  std::filesystem::last_write_time(node / "door.sys", long_ago);
  DoorProcess door(node);
  GameCaller caller(door);
  ASSERT_TRUE(caller.PassTitle());
  ASSERT_TRUE(caller.QuitFromMenu());
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
  EXPECT_TRUE(node.ErrorLog().empty()) << node.Get("GATWRT.ERR");
  EXPECT_GT(std::filesystem::last_write_time(node / "door.sys"), long_ago) << "not written back";
  EXPECT_FALSE(std::filesystem::exists(node / "DOOR.SYS") &&
               std::filesystem::equivalent(node / "DOOR.SYS", node / "door.sys") == false)
      << "a second DOOR.SYS was made";
}

// The BBS's side of its socket mode: it listens on a loopback port, starts the door with the
// port on its command line and takes the connection the door makes.
class ListeningBbs {
 public:
  ListeningBbs() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener_, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~ListeningBbs() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    if (caller_ >= 0) ::close(caller_);
    ::close(listener_);
  }

  // Runs the door in the folder with "VR.CFG /SOCKET=port", the standard streams on /dev/null
  // (so the caller can only be on the socket), and takes its connection.
  bool Start(const NodeFolder& node) {
    child_ = ::fork();
    if (child_ == 0) {
      if (::chdir(node.Path().c_str()) != 0) ::_exit(126);
      const int null_fd = ::open("/dev/null", O_RDWR);
      ::dup2(null_fd, 0);
      ::dup2(null_fd, 1);
      ::dup2(null_fd, 2);
      std::string program = VR_BINARY_DIR "/virelanthorne";
      std::string config = "VR.CFG";
      std::string option = "/SOCKET=" + std::to_string(port_);
      char* argv[] = {program.data(), config.data(), option.data(), nullptr};
      char* environment[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
      ::execve(argv[0], argv, environment);
      ::_exit(127);
    }
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 20000) != 1) return false;
    caller_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    return caller_ >= 0;
  }
  // Reads until the text has come, answering the door's cursor-position request as a
  // terminal does; false when it did not come within a generous bound or the door hung up.
  bool ReadUntil(std::string_view text) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (received_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > give_up || !ReadSome()) return false;
    }
    return true;
  }
  // Everything the door sends until it closes the connection.
  void ReadToEnd() {
    while (ReadSome()) {
    }
  }
  void Type(std::string_view bytes) {
    EXPECT_EQ(::write(caller_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void HangUp() {
    ::close(caller_);
    caller_ = -1;
  }
  int ExitCode() {
    int status = 0;
    ::waitpid(child_, &status, 0);
    child_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }
  const std::string& Received() const { return received_; }

 private:
  bool ReadSome() {
    pollfd p{caller_, POLLIN, 0};
    if (::poll(&p, 1, 20000) != 1) return false;
    char buffer[4096];
    const ssize_t got = ::read(caller_, buffer, sizeof buffer);
    if (got <= 0) return false;
    const size_t before = received_.size();
    received_.append(buffer, static_cast<size_t>(got));
    if (received_.find("\x1b[6n", before > 3 ? before - 3 : 0) != std::string::npos) {
      Type("\x1b[1;1R");
    }
    return true;
  }

  int listener_ = -1;
  int caller_ = -1;
  int port_ = 0;
  pid_t child_ = -1;
  std::string received_;
};

// ENiGMA's socket mode: -1 on DOOR32.SYS line 2, the port among the door's arguments.
const char* const kSocketModeDoor32 =
    "2\r\n-1\r\n38400\r\nENiGMA BBS\r\n7\r\nGrace Hopper\r\nAmazing\r\n10\r\n60\r\n1\r\n1\r\n";

TEST(SocketMode, TheDoorConnectsToTheBbssPortAndTheCallerPlaysOnIt) {
  NodeFolder node;
  node.PutConfig("DOOR32.SYS", "ENiGMA");
  node.Put("door32.sys", kSocketModeDoor32);
  ListeningBbs bbs;
  ASSERT_TRUE(bbs.Start(node));
  ASSERT_TRUE(bbs.ReadUntil(") to Continue")) << bbs.Received();
  bbs.Type("\r");
  ASSERT_TRUE(bbs.ReadUntil("nstructions")) << bbs.Received();  // the main menu
  bbs.HangUp();
  EXPECT_EQ(bbs.ExitCode(), 0);
  EXPECT_TRUE(node.ErrorLog().empty()) << node.Get("GATWRT.ERR");
}

TEST(SocketMode, AStartUpFailureIsToldOnTheBbssSocket) {
  NodeFolder node;
  node.PutConfig("DOOR32.SYS", "ENiGMA");  // and no drop file
  ListeningBbs bbs;
  ASSERT_TRUE(bbs.Start(node));
  bbs.ReadToEnd();
  EXPECT_EQ(bbs.Received(), "\r\nVirelanthorne could not start: the drop file was not found. The "
                            "sysop has been\r\ntold.\r\n");
  EXPECT_EQ(bbs.ExitCode(), 0);
  ASSERT_EQ(node.ErrorLog().size(), 2u) << node.Get("GATWRT.ERR");
}

}  // namespace
}  // namespace vr::e2e
