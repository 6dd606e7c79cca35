// The vrsetup program: a play folder for each BBS kind, the board's data kept, its refusals,
// and a game started through the folder it made. With VR_INSTALLED_BIN (the folder an
// installed package put vrsetup in) and VR_INSTALLED_DOOR the same runs use the installed
// programs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/support/door_process.h"
#include "tests/e2e/support/game_caller.h"
#include "tests/e2e/support/node_folder.h"
#include "tests/e2e/support/tool_run.h"

namespace vr::e2e {
namespace {
namespace fs = std::filesystem;

// The programs under test: the build's, or the installed ones (VR_INSTALLED_BIN the folder
// of vrsetup, VR_INSTALLED_DOOR the door's path).
std::string Program(const char* variable, const std::string& built) {
  const char* installed = std::getenv(variable);
  return installed != nullptr && *installed != '\0' ? std::string(installed) : built;
}
std::string VrsetupPath() {
  return Program("VR_INSTALLED_BIN", VR_BINARY_DIR "/tools") + "/vrsetup";
}
std::string DoorPath() { return Program("VR_INSTALLED_DOOR", VR_BINARY_DIR "/virelanthorne"); }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class Vrsetup : public ::testing::Test {
 protected:
  Vrsetup() {
    std::string name = (fs::temp_directory_path() / "vr-e2e-setup-XXXXXX").string();
    dir_ = ::mkdtemp(name.data());
    play_ = dir_ / "play";
  }
  ~Vrsetup() override { fs::remove_all(dir_); }

  // Runs vrsetup with the arguments; returns its exit code and leaves what it said (standard
  // output and error) in said_.
  int Run(std::vector<std::string> arguments) {
    const fs::path said_file = dir_ / "said.txt";
    const int status = RunTool(VrsetupPath(), arguments, {.output = said_file, .error = said_file});
    said_ = ReadFile(said_file);
    return status;
  }

  bool Said(const std::string& text) const { return said_.find(text) != std::string::npos; }

  fs::path dir_;
  fs::path play_;
  std::string said_;
};

const fs::path kBundled = fs::path(VR_BINARY_DIR) / "play";

TEST_F(Vrsetup, EachBbsKindGetsItsConfigurationTheWrapperAndTheBundledFiles) {
  const struct {
    const char* kind;
    const char* config;
    const char* config_text;  // with --bbs-dir /srv/board --sysop "Ann  Lee"
    const char* command;      // what the BBS is told to run, after the play folder
  } cases[] = {
      {"synchronet", "synchronet.cfg", "/srv/board/node%PCBNODE%/DOOR.SYS\r\nSynchronet\r\nAnn\r\nLee\r\n",
       "/vr-node.sh %# synchronet.cfg /FD"},
      {"mystic", "mystic.cfg", "/srv/board/temp%PCBNODE%/door32.sys\r\nMystic\r\nAnn\r\nLee\r\n",
       "/vr-node.sh NODE mystic.cfg /FD"},
      {"enigma", "enigma.cfg", "/srv/board/drop/node%PCBNODE%/door32.sys\r\nENiGMA\r\nAnn\r\nLee\r\n",
       "/vr-node.sh\n"},
      {"wwiv", "wwiv.cfg", "/srv/board/e/%PCBNODE%/temp/door.sys\r\nWWIV\r\nAnn\r\nLee\r\n",
       "/vr-node.sh %N wwiv.cfg /FD"},
      {"door32", "door32.cfg", "/srv/board/node%PCBNODE%/door32.sys\r\nThe BBS\r\nAnn\r\nLee\r\n",
       "/vr-node.sh NODE door32.cfg\n"},
      {"generic", "generic.cfg", "/srv/board/node%PCBNODE%/DOOR.SYS\r\nThe BBS\r\nAnn\r\nLee\r\n",
       "/vr-node.sh NODE generic.cfg /FD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    fs::remove_all(play_);
    ASSERT_EQ(Run({c.kind, play_.string(), "--bbs-dir", "/srv/board/", "--sysop", " Ann  Lee "}), 0)
        << said_;
    EXPECT_EQ(ReadFile(play_ / c.config), c.config_text);
    EXPECT_EQ(ReadFile(play_ / "SETUP.DAT"), ReadFile(kBundled / "SETUP.DAT"));
    EXPECT_EQ(ReadFile(play_ / "VRQUEST1.DAT"), ReadFile(kBundled / "VRQUEST1.DAT"));
    struct stat wrapper {};
    ASSERT_EQ(::stat((play_ / "vr-node.sh").c_str(), &wrapper), 0);
    EXPECT_EQ(wrapper.st_mode & 0777, 0755u);
    EXPECT_TRUE(Said(play_.string() + c.command)) << said_;
    EXPECT_EQ(fs::exists(play_ / "enigma-menu.hjson"), std::string(c.kind) == "enigma");
    EXPECT_EQ(fs::exists(play_ / "enigma-socket-menu.hjson"), std::string(c.kind) == "enigma");
  }
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The examples shipped in config/ are what vrsetup writes by default, so a sysop who copies
// one by hand gets the same file, and the README's guide for each BBS is what vrsetup prints
// for the folder the guide uses.
TEST_F(Vrsetup, ItsDefaultsAreTheShippedExamplesAndItsSettingsTheReadmesGuides) {
  const std::string readme = ReadFile(fs::path(VR_SOURCE_DIR) / "README.md");
  const struct {
    const char* kind;
    const char* guide_folder;
  } cases[] = {
      {"synchronet", "/sbbs/xtrn/virelanthorne"}, {"mystic", "/mystic/doors/virelanthorne"},
      {"enigma", "/enigma-bbs/doors/virelanthorne"}, {"wwiv", "/home/wwiv/doors/virelanthorne"},
      {"door32", "/bbs/doors/virelanthorne"}, {"generic", "/bbs/doors/virelanthorne"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_EQ(Run({c.kind, play_.string()}), 0) << said_;
    const std::string config = std::string(c.kind) + ".cfg";
    EXPECT_EQ(ReadFile(play_ / config), ReadFile(fs::path(VR_SOURCE_DIR) / "config" / config));
    const size_t start = said_.find(":\n", said_.find("\nSettings for "));
    const size_t end = said_.find("\n\nTo try the game");
    ASSERT_TRUE(start != std::string::npos && end != std::string::npos) << said_;
    const std::string settings =
        Replaced(said_.substr(start + 2, end + 1 - (start + 2)), play_.string(), c.guide_folder);
    EXPECT_NE(readme.find("```\n" + settings + "```\n"), std::string::npos) << settings;
  }
  ASSERT_EQ(Run({"enigma", play_.string()}), 0) << said_;
  for (const char* menu : {"enigma-menu.hjson", "enigma-socket-menu.hjson"}) {
    SCOPED_TRACE(menu);
    std::string entry = ReadFile(play_ / menu);
    const size_t at = entry.find(play_.string());
    ASSERT_NE(at, std::string::npos) << entry;
    entry.replace(at, play_.string().size(), "/enigma-bbs/doors/virelanthorne");
    EXPECT_EQ(entry, ReadFile(fs::path(VR_SOURCE_DIR) / "config" / menu));
  }
}

// A board already running: its data lives where its SETUP.DAT says (a DOS-style data\), the
// sysop's own question file among it. Nothing of it is written; vrsetup says what it kept.
TEST_F(Vrsetup, KeepsTheBoardsDataAndSaysWhatItKept) {
  const std::string setup = "data\\\r\n\r\n/sbbs/text/\r\n\r\n\r\n";
  WriteFile(play_ / "SETUP.DAT", setup);
  const struct {
    const char* name;
    std::string bytes;
    const char* said;
  } board[] = {
      {"data/PLAYERS.DAT", std::string(65 * 3, 'p'), "PLAYERS.DAT (3 players)"},
      {"data/QUENSLST.DAT", std::string(57, 'q'), "QUENSLST.DAT (1 reign)"},
      {"data/HIGH15.ANS", "\x1b[1mscores", "HIGH15.ANS"},
      {"data/HIGH15.ASC", "scores", "HIGH15.ASC"},
      {"data/VRQUEST1.DAT", std::string(119, 'v'), "VRQUEST1.DAT (not the bundled questions"},
  };
  for (const auto& file : board) WriteFile(play_ / file.name, file.bytes);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_EQ(Run({"synchronet", play_.string()}), 0) << said_;
    EXPECT_EQ(ReadFile(play_ / "SETUP.DAT"), setup);
    EXPECT_TRUE(Said("kept      SETUP.DAT (already there)")) << said_;
    for (const auto& file : board) {
      EXPECT_EQ(ReadFile(play_ / file.name), file.bytes) << file.name;
      EXPECT_TRUE(Said("kept      " + (play_ / "data").string() + "/" + file.said)) << said_;
    }
    EXPECT_FALSE(fs::exists(play_ / "VRQUEST1.DAT"));  // the questions belong in data/
  }
  // The second run found its own files as it left them.
  EXPECT_TRUE(Said("unchanged synchronet.cfg")) << said_;
}

TEST_F(Vrsetup, RefusesWhatWouldMakeABrokenFolderAndWritesNothing) {
  const struct {
    std::vector<std::string> arguments;
    int exit;
    const char* said;
  } cases[] = {
      {{"wildcat", "PLAY"}, 2, "unknown BBS \"wildcat\""},
      {{"synchronet"}, 2, "usage: vrsetup"},
      {{"synchronet", "PLAY", "--bogus"}, 2, "unknown option --bogus"},
      // A line break would give the configuration file a line of its own.
      {{"synchronet", "PLAY", "--sysop", "Ann\nDOOR.SYS"}, 2, "line break"},
      {{"generic", "PLAY", "--drop-file", "/bbs/DOOR.SYS\r"}, 2, "line break"},
      {{"generic", "PLAY", "--door", "/nowhere/virelanthorne"}, 1, "door program was not found"},
      {{"generic", "PLAY", "--env", "DOOR CHARSET=UTF-8"}, 2, "--env needs NAME=VALUE"},
      {{"generic", "PLAY", "--env", "1X=y"}, 2, "--env needs NAME=VALUE"},
      // The door would take it for a file name in the play folder.
      {{"generic", "PLAY", "--drop-file", "C:\\BBS\\DOOR.SYS"}, 2,
       "--drop-file C:\\BBS\\DOOR.SYS is a Windows path; give the path on this machine"},
      {{"generic", "PLAY", "--drop-file", "d:/bbs/door.sys"}, 2, "is a Windows path"},
      {{"generic", "PLAY", "--owner", "no-such-user-here"}, 2, "--owner no-such-user-here: no such user"},
      {{"generic", "PLAY", "--bbs-name"}, 2, "--bbs-name needs a name"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    for (auto& argument : arguments) {
      if (argument == "PLAY") argument = play_.string();
    }
    SCOPED_TRACE(c.said);
    EXPECT_EQ(Run(arguments), c.exit) << said_;
    EXPECT_TRUE(Said(c.said)) << said_;
    EXPECT_FALSE(fs::exists(play_));
  }
  WriteFile(dir_ / "afile", "x");
  EXPECT_EQ(Run({"generic", (dir_ / "afile").string()}), 1) << said_;
  EXPECT_TRUE(Said("cannot make the play folder")) << said_;
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_TRUE(Said("usage: vrsetup [OPTIONS] BBS FOLDER")) << said_;
}

// A link planted at a temporary's name (the wrapper's, the configuration's, the setup file's,
// the questions') would have the write land in its target: the link itself is replaced, the
// target keeps its bytes and its mode, and the files come out right.
TEST_F(Vrsetup, WritesNoFileThroughALinkAtATemporarysName) {
  WriteFile(dir_ / "victim", "the sysop's own\n");
  ASSERT_EQ(::chmod((dir_ / "victim").c_str(), 0600), 0);
  fs::create_directories(play_);
  for (const char* name : {"vr-node.sh", "synchronet.cfg", "SETUP.DAT", "VRQUEST1.DAT"}) {
    fs::create_symlink("../victim", play_ / (std::string(name) + ".vrsetup-new"));
  }
  ASSERT_EQ(Run({"synchronet", play_.string()}), 0) << said_;
  EXPECT_EQ(ReadFile(dir_ / "victim"), "the sysop's own\n");
  EXPECT_EQ(fs::status(dir_ / "victim").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile(play_ / "VRQUEST1.DAT"), ReadFile(kBundled / "VRQUEST1.DAT"));
  EXPECT_NE(ReadFile(play_ / "vr-node.sh").find("exec "), std::string::npos);
  for (const auto& entry : fs::directory_iterator(play_)) {
    EXPECT_FALSE(entry.is_symlink()) << entry.path();
    EXPECT_EQ(entry.path().string().find(".vrsetup-new"), std::string::npos) << entry.path();
  }
}

// Root makes a folder the door, run as the BBS's user, could not write: vrsetup says so and
// how to mend it; --owner gives the folder and vrsetup's files to that user.
TEST_F(Vrsetup, RunAsRootItWarnsOfTheOwnerAndOwnerGivesTheFilesAway) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run vrsetup as root";
  ASSERT_EQ(Run({"generic", play_.string()}), 0) << said_;
  EXPECT_TRUE(Said("vrsetup: warning: run as root")) << said_;
  EXPECT_TRUE(Said("--owner USER")) << said_;
  fs::remove_all(play_);
  ASSERT_EQ(Run({"generic", play_.string(), "--owner", "nobody", "--bbs-name", "Dragon's Lair"}), 0)
      << said_;
  EXPECT_FALSE(Said("warning")) << said_;
  // The local game it offers runs as that user too, so its PLAYERS.DAT is not root's.
  EXPECT_TRUE(Said(" && runuser -u nobody -- ")) << said_;
  EXPECT_EQ(ReadFile(play_ / "generic.cfg"), "/bbs/node%PCBNODE%/DOOR.SYS\r\nDragon's Lair\r\nSysop\r\n\r\n");
  for (const char* name : {"", "vr-node.sh", "generic.cfg", "SETUP.DAT", "VRQUEST1.DAT"}) {
    struct stat file {};
    ASSERT_EQ(::stat((play_ / name).c_str(), &file), 0) << name;
    EXPECT_NE(file.st_uid, 0u) << name;
  }
  // A link at the folder's name is not followed to give its target away.
  fs::create_directory_symlink(play_, dir_ / "link");
  EXPECT_EQ(Run({"generic", (dir_ / "link").string(), "--owner", "nobody"}), 1) << said_;
  EXPECT_TRUE(Said("link is a symbolic link; give --owner the folder it leads to")) << said_;
}

// The wrapper, run as a BBS runs it, hands its first argument over as PCBNODE and the --env
// settings as they were typed, quotes and all, from the play folder. /usr/bin/env stands in
// for the door and shows what it was given.
TEST_F(Vrsetup, TheWrapperGivesTheDoorItsNodeAndSettingsInThePlayFolder) {
  ASSERT_EQ(Run({"door32", play_.string(), "--door", "/usr/bin/env", "--env", "DOOR_TELNET=0",
                 "--env", "VR_NOTE=it's $HOME; `x`"}),
            0)
      << said_;
  const std::string command = "cd / && " + (play_ / "vr-node.sh").string() + " 12 > " +
                              (dir_ / "env.txt").string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  // env prints one setting a line; a line end put first finds the first one too, which with a
  // small environment is one of ours.
  const std::string given = "\n" + ReadFile(dir_ / "env.txt");
  EXPECT_NE(given.find("\nPCBNODE=12\n"), std::string::npos) << given;
  EXPECT_NE(given.find("\nDOOR_TELNET=0\n"), std::string::npos) << given;
  EXPECT_NE(given.find("\nVR_NOTE=it's $HOME; `x`\n"), std::string::npos) << given;
  EXPECT_NE(given.find("\nPWD=" + play_.string() + "\n"), std::string::npos) << given;
}

// A play folder whose path holds blanks and a quote: the command line the guide gives, run by
// the shell as BBSes run it, reaches the wrapper whole.
TEST_F(Vrsetup, TheGuidesCommandLineForAFolderWithBlanksRunsInTheShell) {
  const fs::path folder = dir_ / "my \"play\" $HOME";
  ASSERT_EQ(Run({"synchronet", folder.string(), "--door", "/usr/bin/env"}), 0) << said_;
  const std::string field = "  Command Line               ";
  const size_t at = said_.find(field);
  ASSERT_NE(at, std::string::npos) << said_;
  std::string command = said_.substr(at + field.size(), said_.find('\n', at) - at - field.size());
  // The node number in place of %#; env, standing in for the door, takes no configuration.
  command = command.substr(0, command.find(" %# synchronet.cfg /FD")) + " 5";
  ASSERT_EQ(command.rfind("\"", 0), 0u) << command;  // quoted
  ASSERT_EQ(std::system(("cd / && " + command + " > " + (dir_ / "env.txt").string()).c_str()), 0)
      << command;
  const std::string given = ReadFile(dir_ / "env.txt");
  EXPECT_NE(given.find("PCBNODE=5\n"), std::string::npos) << given;
  EXPECT_NE(given.find("PWD=" + folder.string() + "\n"), std::string::npos) << given;
}

// The whole road a sysop takes: vrsetup generic, then the BBS runs the wrapper with the node
// number, and the caller plays through it; the drop file of that node is read and written back.
TEST_F(Vrsetup, AGameRunsThroughTheFolderItMade) {
  NodeFolder node;
  ASSERT_EQ(Run({"generic", node.Path().string(), "--drop-file",
                 (node / "node%PCBNODE%/DOOR.SYS").string()}),
            0)
      << said_;
  EXPECT_TRUE(Said("runs " + DoorPath() + ")")) << said_;
  fs::create_directories(node / "node7");
  node.Put("node7/DOOR.SYS", NodeFolder::DoorSysBytes({"Ada Lovelace", true, 45}));
  StartOptions options;
  options.program = (node / "vr-node.sh").string();
  options.arguments = {"7", "generic.cfg", "/FD"};
  DoorProcess door(node, options);
  GameCaller ada(door);
  ASSERT_TRUE(ada.PassTitle());
  ASSERT_TRUE(ada.QuitFromMenu());
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
  // The drop file was found through PCBNODE, which the wrapper set from its first argument.
  EXPECT_FALSE(node.Exists("GATWRT.ERR")) << node.Get("GATWRT.ERR");
  EXPECT_EQ(node.Line("node7/DOOR.SYS", 10), "Ada Lovelace");
  EXPECT_LE(std::stoi(node.Line("node7/DOOR.SYS", 19)), 45);
}

}  // namespace
}  // namespace vr::e2e
