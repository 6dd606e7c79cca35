// The real program where a call cannot begin, and at its very end: a drop file it cannot read
// whole, a line no caller is on, data files it cannot write, and a farewell that must have
// left before the program ends. Each failure is told to the caller where there is one, and
// said with what happened in GATWRT.ERR and on the standard error stream.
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
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/support/door_process.h"
#include "tests/e2e/support/game_caller.h"
#include "tests/e2e/support/node_folder.h"

namespace vr::e2e {
namespace {

namespace fs = std::filesystem;

// The screen's rows from the second on, each without its trailing blanks, joined by "|".
std::string RowsFrom2(const DoorProcess& door, int last) {
  std::string text;
  for (int row = 2; row <= last; ++row) {
    std::string line = door.Row(row);
    line.erase(line.find_last_not_of(' ') + 1);
    text += (row > 2 ? "|" : "") + line;
  }
  return text;
}

std::string DoorSysWithLine(int number, const std::string& text) {
  std::string bytes = NodeFolder::DoorSysBytes({});
  size_t at = 0;
  for (int line = 1; line < number; ++line) at = bytes.find("\r\n", at) + 2;
  bytes.replace(at, bytes.find("\r\n", at) - at, text);
  return bytes;
}

TEST(StartAndEnd, ADoorSysThatCannotBeReadWholeIsToldAndLeftAsTheBbsWroteIt) {
  std::string cr_only = NodeFolder::DoorSysBytes({});
  for (size_t at; (at = cr_only.find("\r\n")) != std::string::npos;) cr_only.replace(at, 2, "\r");
  const struct {
    const char* what;
    std::string bytes;
    const char* detail;  // after the path
  } cases[] = {
      {"a Ctrl-Z in the name", DoorSysWithLine(10, "Ada\x1aLovelace"),
       " has a Ctrl-Z (DOS's end of file) in line 10, with more of the file after it; the door "
       "has left it as the BBS wrote it"},
      {"a Ctrl-Z in the city", DoorSysWithLine(11, "Lon\x1a" "don"),
       " has a Ctrl-Z (DOS's end of file) in line 11, with more of the file after it; the door "
       "has left it as the BBS wrote it"},
      {"10 lines", "COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nY\r\nY\r\nY\r\nAda Lovelace\r\n",
       " has 10 lines; the door needs its first 19 lines; the door has left it as the BBS wrote "
       "it"},
      {"CR alone", cr_only,
       " ends its lines in CR alone; the door needs its first 19 lines, each ended by CR LF or "
       "LF; the door has left it as the BBS wrote it"},
  };
  for (const CallerLine line : {CallerLine::kPseudoTerminal, CallerLine::kSocket}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (line == CallerLine::kSocket ? " on a socket" : " on a pty"));
      NodeFolder node;
      node.PutConfig("DOOR.SYS");
      node.Put("DOOR.SYS", c.bytes);
      StartOptions options;
      options.line = line;
      DoorProcess door(node, options);
      EXPECT_EQ(door.WaitForExit(), 0);
      EXPECT_EQ(RowsFrom2(door, 4),
                "Virelanthorne could not start: the drop file could not be read. The sysop has|"
                "been told.|")
          << door.ScreenText();
      EXPECT_EQ(door.Received().find("time has expired"), std::string::npos);
      const std::vector<std::string> log = node.ErrorLog();
      ASSERT_EQ(log.size(), 2u) << node.Get("GATWRT.ERR");
      EXPECT_EQ(log[0].rfind("Gatewright: ERROR #  62  in Line 140  ON ", 0), 0u) << log[0];
      EXPECT_EQ(log[1], "    DOOR.SYS" + std::string(c.detail));
      EXPECT_EQ(door.StandardError(),
                "Virelanthorne could not start: the drop file could not be read (Input Past End, "
                "location 140): DOOR.SYS" + std::string(c.detail) + "\n");
      EXPECT_EQ(node.Get("DOOR.SYS"), c.bytes);
    }
  }
}

// Runs the program in the folder with a socket of the test's as descriptor 3 (the handle
// DOOR32.SYS names), the standard streams on /dev/null and standard error into a file; the
// exit status, or -1 when it did not end within the bound.
int RunWithHandle(const NodeFolder& node, int handle, const std::vector<std::string>& arguments) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(node.Path().c_str()) != 0) ::_exit(126);
    const int null_fd = ::open("/dev/null", O_RDWR);
    const int error_fd = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(null_fd, 0);
    ::dup2(null_fd, 1);
    ::dup2(error_fd, 2);
    if (handle >= 0) ::dup2(handle, 3);
    std::vector<std::string> words{VR_BINARY_DIR "/virelanthorne"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    char* environment[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    ::execve(argv[0], argv.data(), environment);
    ::_exit(127);
  }
  auto ended = std::async(std::launch::async, [child] {
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  });
  if (ended.wait_for(kGenerous) != std::future_status::ready) {
    ::kill(child, SIGKILL);
    ended.wait();
    return -1;
  }
  const int status = ended.get();
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// A listener on 127.0.0.1 at a port the system chooses.
struct Listener {
  Listener() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  }
  ~Listener() { ::close(fd); }
  int Port() const { return ntohs(address.sin_port); }
  int fd = -1;
  sockaddr_in address{};
};

TEST(StartAndEnd, AHandedOverSocketNoCallerIsOnIsSaidInTheLogAndOnStandardError) {
  Listener listening;
  const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const int unconnected = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int shut = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(::connect(shut, reinterpret_cast<sockaddr*>(&listening.address),
                      sizeof listening.address), 0);
  const int other_end = ::accept4(listening.fd, nullptr, nullptr, SOCK_CLOEXEC);
  ::shutdown(shut, SHUT_RDWR);
  const struct {
    const char* what;
    int handle;
    const char* said;  // after "handle 3"
  } cases[] = {
      {"listening", listening.fd,
       " is a listening socket (one that takes calls), not a caller's connection"},
      {"UDP", udp, " is a datagram (UDP) socket, not a caller's connection"},
      {"unconnected", unconnected,
       " is a socket connected to no caller (Transport endpoint is not connected)"},
      {"shut down", shut, " is a socket that has been shut down"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NodeFolder node;
    node.PutConfig("DOOR32.SYS");
    node.Put("DOOR32.SYS", "2\r\n3\r\n38400\r\nTest BBS\r\n1\r\nAda Lovelace\r\nAda\r\n"
                           "100\r\n60\r\n1\r\n1\r\n");
    EXPECT_EQ(RunWithHandle(node, c.handle, {"VR.CFG"}), 0);
    const std::vector<std::string> log = node.ErrorLog();
    ASSERT_EQ(log.size(), 2u) << node.Get("GATWRT.ERR");
    EXPECT_EQ(log[0].rfind("Gatewright: ERROR #  68  in Line 183  ON ", 0), 0u) << log[0];
    EXPECT_EQ(log[1], "    handle 3" + std::string(c.said));
    EXPECT_EQ(node.Get("stderr.txt"),
              "Virelanthorne could not start: the caller's line could not be opened (Device "
              "unavailable, location 183): handle 3" + std::string(c.said) + "\n");
  }
  for (const int fd : {udp, unconnected, shut, other_end}) ::close(fd);
}

// What came from the door once it has sent something (its terminal query), and on until it
// closes its end: nothing the door sent is left unread, so no close here becomes a reset.
void ReadFirst(int connection) {
  pollfd p{connection, POLLIN, 0};
  char buffer[256];
  if (::poll(&p, 1, 20000) == 1) (void)!::read(connection, buffer, sizeof buffer);
}
void ReadToEnd(int connection) {
  char buffer[256];
  for (;;) {
    pollfd p{connection, POLLIN, 0};
    if (::poll(&p, 1, 20000) != 1 || ::read(connection, buffer, sizeof buffer) <= 0) return;
  }
}

TEST(StartAndEnd, ABbsPortThatClosesResetsOrAnswersHttpIsSaidInTheLogAndOnStandardError) {
  const struct {
    const char* what;
    std::function<void(int connection)> bbs_does;
    const char* said;  // after "the connection to the BBS's port N"
  } cases[] = {
      {"closes at once",
       [](int connection) {
         ReadFirst(connection);
         ::shutdown(connection, SHUT_WR);
         ReadToEnd(connection);
         ::close(connection);
       },
       " was closed by the other end before the caller sent a byte"},
      {"resets",
       [](int connection) {
         ReadFirst(connection);
         const linger reset{1, 0};
         ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
         ::close(connection);
       },
       " failed: Connection reset by peer before the caller sent a byte"},
      {"answers with HTTP",
       [](int connection) {
         ReadFirst(connection);
         const std::string answer =
             "HTTP/1.1 400 Bad Request\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n";
         (void)!::write(connection, answer.data(), answer.size());
         ::shutdown(connection, SHUT_WR);
         ReadToEnd(connection);
         ::close(connection);
       },
       " answered as a web server does (\"HTTP/1.1 400 Bad Request\"), not as a BBS's caller"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NodeFolder node;
    node.PutConfig("DOOR32.SYS", "ENiGMA");
    node.Put("DOOR32.SYS",
             "2\r\n-1\r\n38400\r\nENiGMA BBS\r\n7\r\nGrace Hopper\r\nAmazing\r\n10\r\n60\r\n1\r\n1\r\n");
    Listener bbs;
    auto accepted = std::async(std::launch::async, [&] {
      pollfd p{bbs.fd, POLLIN, 0};
      if (::poll(&p, 1, 20000) != 1) return;
      const int connection = ::accept4(bbs.fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection >= 0) c.bbs_does(connection);
    });
    EXPECT_EQ(RunWithHandle(node, -1, {"VR.CFG", "/SOCKET=" + std::to_string(bbs.Port())}), 0);
    accepted.wait();
    const std::string said = "the connection to the BBS's port " + std::to_string(bbs.Port()) + c.said;
    const std::vector<std::string> log = node.ErrorLog();
    ASSERT_EQ(log.size(), 2u) << node.Get("GATWRT.ERR");
    EXPECT_EQ(log[0].rfind("Gatewright: ERROR #  68  in Line 112  ON ", 0), 0u) << log[0];
    EXPECT_EQ(log[1], "    " + said);
    EXPECT_EQ(node.Get("stderr.txt"),
              "Virelanthorne could not start: the caller's line could not be used (Device "
              "unavailable, location 112): " + said + "\n");
  }
}

// A BBS that relays the door's line stops the moment the door's process ends: the farewell
// must have left by then.
TEST(StartAndEnd, TheFarewellHasLeftWhenTheProgramEnds) {
  for (const CallerLine line : {CallerLine::kPseudoTerminal, CallerLine::kDoor32Socket}) {
    SCOPED_TRACE(line == CallerLine::kPseudoTerminal ? "pty" : "DOOR32.SYS socket");
    NodeFolder node;
    if (line == CallerLine::kDoor32Socket) {
      node.PutConfig("DOOR32.SYS");
      node.Put("DOOR32.SYS", "2\r\n3\r\n38400\r\nTest BBS\r\n1\r\nAda Lovelace\r\nAda\r\n"
                             "100\r\n60\r\n1\r\n1\r\n");
    } else {
      node.PutConfig("DOOR.SYS");
      node.PutDoorSys({"Ada Lovelace", true, 60});
    }
    StartOptions options;
    options.line = line;
    options.relay_stops_at_exit = true;
    DoorProcess door(node, options);
    GameCaller caller(door);
    ASSERT_TRUE(caller.PassTitle());
    ASSERT_TRUE(caller.QuitFromMenu());
    EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
    const std::string& received = door.Received();
    EXPECT_NE(received.find("Thank you for using"), std::string::npos) << received;
    EXPECT_NE(received.find("reloads."), std::string::npos) << received.substr(received.size() - 200);
  }
}

// A BBS that runs its doors on one pseudo-terminal shows the caller the standard error
// stream: the caller reads the plain notice, the detail goes to the log alone.
TEST(StartAndEnd, AStandardErrorOnTheCallersLineShowsTheCallerNoDetail) {
  NodeFolder node;
  node.PutConfig("DOOR.SYS");  // and no DOOR.SYS
  StartOptions options;
  options.standard_error_on_line = true;
  DoorProcess door(node, options);
  EXPECT_EQ(door.WaitForExit(), 0);
  EXPECT_EQ(RowsFrom2(door, 5),
            "Virelanthorne could not start: the drop file was not found. The sysop has been|"
            "told.||")
      << door.ScreenText();
  EXPECT_EQ(door.Received().find("location 30"), std::string::npos) << door.Received();
  const std::vector<std::string> log = node.ErrorLog();
  ASSERT_EQ(log.size(), 2u) << node.Get("GATWRT.ERR");
  EXPECT_NE(log[1].find("DOOR.SYS was not found"), std::string::npos) << log[1];
}

bool OthersCanRun(const fs::path& program) {
  for (fs::path at = program; !at.empty() && at != at.root_path(); at = at.parent_path()) {
    if ((fs::status(at).permissions() & fs::perms::others_exec) == fs::perms::none) return false;
  }
  return true;
}

// A play folder the BBS's user cannot write, or a players file another user owns, used to
// show the title and drop the caller at her first key with nothing said.
TEST(StartAndEnd, DataFilesTheDoorCannotWriteAreToldBeforeTheTitle) {
  const bool root = ::geteuid() == 0;
  if (root && !OthersCanRun(VR_BINARY_DIR "/virelanthorne")) {
    GTEST_SKIP() << "run as root with a build nobody else can reach: no user to stop";
  }
  const struct {
    const char* what;
    bool folder_closed;  // else PLAYERS.DAT is another's
  } cases[] = {{"a play folder another user owns", true}, {"a players file another owns", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NodeFolder node;
    node.PutConfig("DOOR.SYS");
    node.PutDoorSys({"Ada Lovelace", true, 60});
    if (!c.folder_closed) node.Put("PLAYERS.DAT", PlayerBytes("Ada Lovelace", "1000", "300",
                                                              "Peasant", "N", DaysAgoText(2)));
    StartOptions options;
    if (root) {
      // Root writes anywhere: the door runs as nobody, as a BBS's user, in a folder root made.
      options.user = 65534;
      options.group = 65534;
      fs::permissions(node.Path(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
      if (!c.folder_closed) {
        for (const auto& entry : fs::directory_iterator(node.Path())) {
          if (entry.path().filename() != "PLAYERS.DAT") {
            (void)!::chown(entry.path().c_str(), 65534, 65534);
          }
        }
        (void)!::chown(node.Path().c_str(), 65534, 65534);
      }
    } else if (c.folder_closed) {
      fs::permissions(node.Path(), fs::perms::owner_write | fs::perms::group_write |
                                       fs::perms::others_write, fs::perm_options::remove);
    } else {
      fs::permissions(node / "PLAYERS.DAT", fs::perms::owner_read);
    }
    const std::string players_before = node.Get("PLAYERS.DAT");
    DoorProcess door(node, options);
    EXPECT_EQ(door.WaitForExit(), 0);
    EXPECT_EQ(RowsFrom2(door, 4),
              "Virelanthorne could not start: the game's data files cannot be written. The|"
              "sysop has been told.|")
        << door.ScreenText();
    EXPECT_EQ(door.Received().find("V i r e l a n t h o r n e"), std::string::npos);  // no title
    const std::string folder = fs::canonical(node.Path()).string();
    const std::string said =
        c.folder_closed ? folder + " cannot be written, and PLAYERS.DAT is to be made there: "
                                   "Permission denied"
                        : folder + "/PLAYERS.DAT cannot be written: Permission denied";
    EXPECT_EQ(door.StandardError(),
              "Virelanthorne could not start: the game's data files cannot be written "
              "(Permission denied, location 230): " + said + "\n");
    if (c.folder_closed) {
      EXPECT_TRUE(node.ErrorLog().empty()) << "GATWRT.ERR was written in a folder it cannot write";
    } else {
      const std::vector<std::string> log = node.ErrorLog();
      ASSERT_EQ(log.size(), 2u) << node.Get("GATWRT.ERR");
      EXPECT_EQ(log[0].rfind("Gatewright: ERROR #  70  in Line 230  ON ", 0), 0u) << log[0];
      EXPECT_EQ(log[1], "    " + said);
    }
    EXPECT_EQ(node.Get("PLAYERS.DAT"), players_before);
    fs::permissions(node.Path(), fs::perms::owner_all, fs::perm_options::add);
    if (!c.folder_closed) fs::permissions(node / "PLAYERS.DAT", fs::perms::owner_all);
  }
}

}  // namespace
}  // namespace vr::e2e
