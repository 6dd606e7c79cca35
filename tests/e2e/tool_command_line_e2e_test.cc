// What every sysop tool does with --version and with an option it does not know: the version
// in the door's form on standard output, or the refused option named before the usage.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/support/tool_run.h"

namespace vr::e2e {
namespace {
namespace fs = std::filesystem;

class ToolCommandLine : public ::testing::Test {
 protected:
  ToolCommandLine() {
    std::string name = (fs::temp_directory_path() / "vr-e2e-tools-XXXXXX").string();
    dir_ = ::mkdtemp(name.data());
  }
  ~ToolCommandLine() override { fs::remove_all(dir_); }

  // Runs the tool from the build, in the temporary folder; leaves its two streams in out_ and
  // err_.
  int Run(const std::string& tool, const std::vector<std::string>& arguments) {
    const int status = RunTool(VR_BINARY_DIR "/tools/" + tool, arguments,
                               {.output = dir_ / "out.txt", .error = dir_ / "err.txt"});
    out_ = Read(dir_ / "out.txt");
    err_ = Read(dir_ / "err.txt");
    return status;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
  std::string out_, err_;
};

TEST_F(ToolCommandLine, EveryToolGivesItsVersionAndNamesTheOptionItRefuses) {
  for (const std::string tool : {"vrsetup", "vrquest", "vrreset", "vrleague"}) {
    SCOPED_TRACE(tool);
    EXPECT_EQ(Run(tool, {"--version"}), 0) << err_;
    EXPECT_EQ(out_, tool + " 3.2\n");
    EXPECT_EQ(err_, "");

    EXPECT_EQ(Run(tool, {"-V"}), 2);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(err_.rfind(tool + ": unknown option -V\nusage: " + tool, 0), 0u) << err_;
    // Nothing was written where it ran.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir_)) left.push_back(entry.path().filename());
    EXPECT_EQ(left.size(), 2u);  // its two streams
  }
}

// Root's send would leave PLAYERS.DAT and LEAGUE.DAT root's, and every later call would stop
// at its start: vrleague, run as root, writes nothing in a folder another user owns, and says
// how to run it.
TEST_F(ToolCommandLine, VrleagueAsRootWritesNothingInTheBoardsFolderAndSaysWhoToRunItAs) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run vrleague as root";
  const fs::path play = dir_ / "play";
  fs::create_directory(play);
  std::ofstream(play / "SETUP.DAT") << "\r\n\r\n\r\n\r\n\r\n";
  std::ofstream(play / "LEAGUE.CFG")
      << "league SUNRISE\naddress 21:1/100\nhub 21:1/1 " << std::string(64, 'a')
      << "\noutbound " << (dir_ / "outb").string() << "\ninbound " << (dir_ / "inb").string()
      << "\nkey league.key\n";
  ASSERT_EQ(::chown(play.c_str(), 65534, 65534), 0);
  for (const std::string command : {"send", "resync", "receive", "new-season"}) {
    EXPECT_EQ(Run("vrleague", {"--dir", play.string(), command}), 2) << out_ << err_;
    EXPECT_NE(err_.find("run as root, " + command + " would leave files in " + play.string()),
              std::string::npos) << err_;
    EXPECT_NE(err_.find(" -- vrleague --dir " + play.string() + " " + command + "\n"), std::string::npos)
        << err_;
  }
  for (const auto& entry : fs::directory_iterator(play)) {
    EXPECT_TRUE(entry.path().filename() == "SETUP.DAT" || entry.path().filename() == "LEAGUE.CFG")
        << entry.path();
  }
}

}  // namespace
}  // namespace vr::e2e
