// The real program's start-up failures: each ends with exit code 0, and GATWRT.ERR in the
// folder it was started in holds the line the failure writes. An option the door does not
// know starts nothing: exit code 2 and the usage.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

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

  std::filesystem::path dir_;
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

}  // namespace
