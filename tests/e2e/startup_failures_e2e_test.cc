// The real program's start-up failures: each ends with exit code 0, and GATWRT.ERR in the
// folder it was started in holds the line the failure writes (a line that never carried a
// caller among them). An option the door does not know starts nothing: exit code 2 and the
// usage.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/loopback_listener.h"

namespace {

class ProgramStart : public ::testing::Test {
 protected:
  ProgramStart() {
    std::string name = (std::filesystem::temp_directory_path() / "vr-e2e-start-XXXXXX").string();
    dir_ = ::mkdtemp(name.data());
  }
  ~ProgramStart() override { std::filesystem::remove_all(dir_); }

  // Runs the program in the folder with the arguments, input from /dev/null; returns its exit
  // status, or -1 when it did not end within the bound.
  int Run(const std::vector<std::string>& arguments) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      const int null_fd = ::open("/dev/null", O_RDWR);
      const int out_fd = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err_fd =
          split_error_ ? ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644) : out_fd;
      ::dup2(null_fd, 0);
      ::dup2(out_fd, 1);
      ::dup2(err_fd, 2);
      if (handle_ >= 0) ::dup2(handle_, 3);  // the handle DOOR32.SYS names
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
    if (ended.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      ::kill(child, SIGKILL);
      ended.wait();
      return -1;
    }
    const int status = ended.get();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }

  std::string Log() const {
    std::ifstream in(dir_ / "GATWRT.ERR", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }

  std::string Said(const char* name = "out.txt") const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // GATWRT.ERR's lines without their line ends.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    const std::string log = Log();
    for (size_t start = 0, end; (end = log.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
      lines.push_back(log.substr(start, end - start));
    }
    return lines;
  }

  std::filesystem::path dir_;
  int handle_ = -1;           // a socket of the test's, as descriptor 3
  bool split_error_ = false;  // the standard error into err.txt, apart from the output
};

TEST_F(ProgramStart, HelpVersionAndNoArgumentsAnswerOnStandardOutputAndLogNothing) {
  const struct {
    std::vector<std::string> arguments;
    const char* starts;
  } cases[] = {
      {{"--help"}, "Virelanthorne 3.2\n"},
      {{}, "Virelanthorne 3.2\n"},
      {{"--version"}, "Virelanthorne 3.2\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.arguments), 0);
    const std::string said = Said();
    EXPECT_EQ(said.rfind(c.starts, 0), 0u) << said;
    const bool usage = c.arguments.empty() || c.arguments[0] == "--help";
    EXPECT_EQ(said.find("usage: virelanthorne CONFIG [/FD]") != std::string::npos, usage) << said;
    // Nothing of a call: no escape sequences, no error log.
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "GATWRT.ERR")) << Log();
  }
}

TEST_F(ProgramStart, EachStartUpFailureEndsWithZeroAndItsLogLine) {
  Write("missing.cfg", "DOOR.SYS\r\nSynchronet\r\nJane\r\nSysop\r\n");
  Write("unknown.cfg", "CHAIN.TXT\r\nSynchronet\r\nJane\r\nSysop\r\n");
  const struct {
    std::vector<std::string> arguments;
    const char* logged;  // nullptr: nothing is logged
  } cases[] = {
      {{"/FD"}, nullptr},                                       // no configuration file named
      {{"unknown.cfg", "/FD"}, "Gatewright: ERROR #  64  in Line 111  ON "},  // no reader
      {{"missing.cfg", "/FD"}, "Gatewright: ERROR #  53  in Line 30  ON "},   // no drop file
      {{"nothere.cfg", "/FD"}, "Gatewright: ERROR #  53  in Line 100  ON "},  // no configuration
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir_ / "GATWRT.ERR");
    EXPECT_EQ(Run(c.arguments), 0);
    if (c.logged == nullptr) {
      EXPECT_FALSE(std::filesystem::exists(dir_ / "GATWRT.ERR")) << Log();
    } else {
      const std::string log = Log();
      EXPECT_EQ(log.rfind(c.logged, 0), 0u) << log;
      // The line (date, time, CR LF), then one indented line of detail.
      const size_t line_end = std::string(c.logged).size() + 24;
      EXPECT_EQ(log.substr(line_end - 2, 6), "\r\n    ") << log;
      EXPECT_EQ(log.find("\r\n", line_end), log.size() - 2) << log;
    }
  }
}

// A mistyped option used to be taken for the configuration file's name: the door then wrote
// GATWRT.ERR wherever it was typed (/GATWRT.ERR for root in /) and ended with 0.
TEST_F(ProgramStart, AnUnknownOptionGivesTheUsageOnStandardErrorExitTwoAndWritesNothing) {
  split_error_ = true;
  for (const char* option : {"-V", "-v", "--bogus", "/X", "/FDX", "/SOCKET"}) {
    SCOPED_TRACE(option);
    EXPECT_EQ(Run({option}), 2);
    EXPECT_EQ(Said(), "");
    const std::string said = Said("err.txt");
    EXPECT_EQ(said.rfind("virelanthorne: unknown option " + std::string(option) +
                             "\nusage: virelanthorne CONFIG [/FD]", 0),
              0u)
        << said;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "GATWRT.ERR")) << Log();
  }
  // With a configuration file as well: nothing of the call starts.
  Write("vr.cfg", "DOOR.SYS\r\nSynchronet\r\nJane\r\nSysop\r\n");
  EXPECT_EQ(Run({"vr.cfg", "/FD", "-x"}), 2);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "GATWRT.ERR")) << Log();
  // A path that starts with a slash is still a configuration file.
  EXPECT_EQ(Run({(dir_ / "vr.cfg").string(), "/FD"}), 0);
  EXPECT_NE(Log().find("ERROR #  53  in Line 30 "), std::string::npos) << Log();
}

using Listener = door::test::LoopbackListener;

TEST_F(ProgramStart, AHandedOverSocketNoCallerIsOnIsSaidInTheLogAndOnStandardError) {
  split_error_ = true;
  Listener listening;
  const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const int unconnected = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int shut = listening.Connect();
  ASSERT_GE(shut, 0);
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
    std::filesystem::remove(dir_ / "GATWRT.ERR");
    Write("vr.cfg", "DOOR32.SYS\r\nMystic\r\nJane\r\nSysop\r\n");
    Write("DOOR32.SYS", "2\r\n3\r\n38400\r\nTest BBS\r\n1\r\nAda Lovelace\r\nAda\r\n"
                        "100\r\n60\r\n1\r\n1\r\n");
    handle_ = c.handle;
    EXPECT_EQ(Run({"vr.cfg"}), 0);
    const std::vector<std::string> log = LogLines();
    ASSERT_EQ(log.size(), 2u) << Log();
    EXPECT_EQ(log[0].rfind("Gatewright: ERROR #  68  in Line 183  ON ", 0), 0u) << log[0];
    EXPECT_EQ(log[1], "    handle 3" + std::string(c.said));
    EXPECT_EQ(Said("err.txt"),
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

TEST_F(ProgramStart, ABbsPortThatClosesResetsOrAnswersHttpIsSaidInTheLogAndOnStandardError) {
  split_error_ = true;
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
    std::filesystem::remove(dir_ / "GATWRT.ERR");
    Write("vr.cfg", "DOOR32.SYS\r\nENiGMA\r\nJane\r\nSysop\r\n");
    Write("DOOR32.SYS",
          "2\r\n-1\r\n38400\r\nENiGMA BBS\r\n7\r\nGrace Hopper\r\nAmazing\r\n10\r\n60\r\n1\r\n1\r\n");
    Listener bbs;
    auto accepted = std::async(std::launch::async, [&] {
      pollfd p{bbs.fd, POLLIN, 0};
      if (::poll(&p, 1, 20000) != 1) return;
      const int connection = ::accept4(bbs.fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection >= 0) c.bbs_does(connection);
    });
    EXPECT_EQ(Run({"vr.cfg", "/SOCKET=" + std::to_string(bbs.Port())}), 0);
    accepted.wait();
    const std::string said = "the connection to the BBS's port " + std::to_string(bbs.Port()) + c.said;
    const std::vector<std::string> log = LogLines();
    ASSERT_EQ(log.size(), 2u) << Log();
    EXPECT_EQ(log[0].rfind("Gatewright: ERROR #  68  in Line 112  ON ", 0), 0u) << log[0];
    EXPECT_EQ(log[1], "    " + said);
    EXPECT_EQ(Said("err.txt"),
              "Virelanthorne could not start: the caller's line could not be used (Device "
              "unavailable, location 112): " + said + "\n");
  }
}

}  // namespace
