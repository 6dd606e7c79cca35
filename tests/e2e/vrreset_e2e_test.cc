// The vrreset program: its question on standard input, its options and its exit codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/support/tool_run.h"

namespace {

// Every test starts from a fresh folder with a setup file of five empty lines and a players file
// of 195 bytes. At 65 bytes a record that makes the three players vrreset reports; the contents of
// the records are mere filler.
class VrresetProgram : public ::testing::Test {
 protected:
  VrresetProgram() {
    std::string name = (std::filesystem::temp_directory_path() / "vr-e2e-reset-XXXXXX").string();
    dir_ = ::mkdtemp(name.data());
    Put("SETUP.DAT", "\r\n\r\n\r\n\r\n\r\n");
    Put("PLAYERS.DAT", std::string(65 * 3, 'x'));
  }
  ~VrresetProgram() override { std::filesystem::remove_all(dir_); }

  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  // Runs vrreset on the folder with the answer as its standard input; returns its exit code
  // and leaves what it said in said_.
  int Run(std::vector<std::string> arguments, const std::string& answer) {
    // An empty answer gives the program an immediate end of input instead of a terminal to wait
    // on.
    Put("answer.txt", answer);
    const int status =
        vr::e2e::RunTool(VR_BINARY_DIR "/tools/vrreset", arguments,
                     {.input = dir_ / "answer.txt", .output = dir_ / "said.txt", .error = dir_ / "said.txt"});
    std::ifstream said(dir_ / "said.txt");
    // Both streams went to one file, so said_ holds questions, messages and errors together.
    said_.assign(std::istreambuf_iterator<char>(said), std::istreambuf_iterator<char>());
    return status;
  }

  std::filesystem::path dir_;
  std::string said_;
};

TEST_F(VrresetProgram, AsksOnItsInputAndRemovesThePlayersFileOnlyOnYes) {
  // The refusal comes first because it must leave the players file for the second run to remove.
  EXPECT_EQ(Run({dir_.string()}, "n\n"), 1);
  EXPECT_NE(said_.find("(3 players) will be removed."), std::string::npos) << said_;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "PLAYERS.DAT"));
  EXPECT_EQ(Run({dir_.string()}, "y\n"), 0) << said_;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "PLAYERS.DAT"));
}

TEST_F(VrresetProgram, YesDoesNotAskAndAnUnknownOptionChangesNothing) {
  // The bad option is tried while the players file still exists, so its survival means something.
  EXPECT_EQ(Run({"--bogus", dir_.string()}, ""), 2);
  EXPECT_NE(said_.find("usage: vrreset"), std::string::npos) << said_;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "PLAYERS.DAT"));
  // With no answer to read, the removal can only come from --yes.
  EXPECT_EQ(Run({"--yes", "--close-reign", dir_.string()}, ""), 0) << said_;
  EXPECT_EQ(said_.find("Go ahead?"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "PLAYERS.DAT"));
}

}  // namespace
