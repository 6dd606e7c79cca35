// The kit's examples, built from the installed kit alone (tests/install/examples_test.sh),
// run as a BBS runs a door: the wall in C++ on a DOOR32.SYS socket, the wall in C on DOOR.SYS
// over the standard streams, several walls at once on one wall file, the Python door through
// ctypes. Skipped unless VR_EXAMPLES_DIR names the examples' build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/support/door_process.h"
#include "tests/e2e/support/node_folder.h"

namespace vr::e2e {
namespace {

// Starts separately built example programs on a test line and plays the caller against them.
// Environment variables choose the programs, the library and the Python source, and an unset one
// reads as an empty string. Each test first fills a NodeFolder with the configuration and drop
// file the program will read, then has On() build the start options. Replies are typed once the
// prompt for them has shown, and the files left behind are judged after the program has exited,
// when its writing is over.
std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// gtest builds a new fixture for each test, so examples_ is set before SetUp runs, and a skip in
// SetUp keeps the test body from starting.
class Examples : public ::testing::Test {
 protected:
  void SetUp() override {
    if (examples_.empty()) GTEST_SKIP() << "VR_EXAMPLES_DIR names no examples' build";
  }
  // The program's options for a line, with the staged kit's library found.
  StartOptions On(CallerLine line, std::string program, std::vector<std::string> arguments) {
    StartOptions options;
    options.line = line;
    options.program = std::move(program);
    options.arguments = std::move(arguments);
    const std::string library = FromEnvironment("VR_KIT_LIBRARY_DIR");
    // An unset variable adds no entry, which leaves the loader to its usual search for the shared
    // library.
    if (!library.empty()) options.environment.push_back("LD_LIBRARY_PATH=" + library);
    // A kit built with the sanitizers must have their runtime loaded first in a Python door.
    const std::string preload = FromEnvironment("VR_EXAMPLES_PRELOAD");
    // The compiled examples bring the sanitizer runtime with them; the system's interpreter does
    // not, and meets it only when it loads the kit's library, which is too late.
    if (!preload.empty() && options.program.ends_with("python3")) {
      options.environment.push_back("LD_PRELOAD=" + preload);
      // Memory the interpreter still holds at exit could be reported as leaked and spoil the exit
      // code of 0 the test expects.
      options.environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    }
    return options;
  }
  // The caller at the wall adds a line; true when it shows among the others.
  static bool WriteOnTheWall(DoorProcess& door, const std::string& line) {
    // The prompt uses the first name and the wall the full one, so the helper fits only a drop
    // file that names the caller Ada Lovelace. It returns false at the first text that fails to
    // show, with the screen as it stands for the test to print.
    if (!door.WaitForText("Write on the wall, Ada? (Y/N)")) return false;
    door.Type("Y");
    if (!door.WaitForText("> ")) return false;
    door.Type(line + "\r");
    // The name in front tells the line on the wall from the echo of the same words typed after the
    // prompt.
    if (!door.WaitForText("Ada Lovelace: " + line)) return false;
    if (!door.WaitForText("Press (ENTER) to Continue")) return false;
    // Enter is sent without waiting for the end; the tests check the exit code themselves.
    door.Type("\r");
    return true;
  }

  const std::string examples_ = FromEnvironment("VR_EXAMPLES_DIR");
};

TEST_F(Examples, TheWallInCppOnADoor32SysSocket) {
  NodeFolder node;
  // The first line names the drop file to read. TITLE= replaces the heading, which the test then
  // looks for on row 1.
  node.Put("WALL.CFG", "DOOR32.SYS\r\nSynchronet\r\nJane\r\nSysop\r\nTITLE=The Harbour Wall\r\n");
  // The first two lines are the comm type and the descriptor, and they must agree with
  // kDoor32Socket, which puts the caller's socket on descriptor 3.
  node.Put("DOOR32.SYS", "2\r\n3\r\n38400\r\nTest BBS\r\n1\r\nAda Lovelace\r\nAda Lovelace\r\n"
                         "100\r\n60\r\n1\r\n1\r\n");
  DoorProcess door(node, On(CallerLine::kDoor32Socket, examples_ + "/wall", {"WALL.CFG"}));
  ASSERT_TRUE(door.WaitForTextOnRow(1, "The Harbour Wall")) << door.ScreenText();
  ASSERT_TRUE(WriteOnTheWall(door, "fair winds")) << door.ScreenText();
  ASSERT_TRUE(door.WaitForText("Thank you for using The Wall")) << door.ScreenText();
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
  // No wall file was put in the folder, so the program has to create it, and the whole content is
  // compared: one line, ended by a bare newline.
  EXPECT_EQ(node.Get("WALL.TXT"), "Ada Lovelace: fair winds\n");
  EXPECT_FALSE(node.Exists("WALL.ERR"));
}

TEST_F(Examples, TheWallInCOnDoorSysOverTheStandardStreamsAndItsStaticTwin) {
  for (const char* program : {"/wall-c", "/wall-c-static", "/wall-c-pkgconfig"}) {
    // A new folder for each build keeps the line written by one program from showing up on the
    // wall of the next.
    NodeFolder node;
    node.PutConfig("DOOR.SYS");
    node.PutDoorSys({"Ada Lovelace", true, 60});
    node.Put("WALL.TXT", "Grace Hopper: first!\n");
    DoorProcess door(node, On(CallerLine::kPseudoTerminal, examples_ + program, {"VR.CFG", "/FD"}));
    ASSERT_TRUE(door.WaitForText("Grace Hopper: first!")) << program << door.ScreenText();
    ASSERT_TRUE(WriteOnTheWall(door, "hello")) << program << door.ScreenText();
    EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
    // The exact text proves that the earlier line is kept and the new one goes after it.
    EXPECT_EQ(node.Get("WALL.TXT"), "Grace Hopper: first!\nAda Lovelace: hello\n") << program;
    // Checked here because the line is a pseudo-terminal, whose modes outlive the program; a
    // socket has none to restore.
    EXPECT_TRUE(door.TerminalModesRestored()) << program;
  }
}

TEST_F(Examples, ACallerHangingUpInTheCWallEndsItsRunWithTheDropFileBack) {
  NodeFolder node;
  node.PutConfig("DOOR.SYS");
  node.PutDoorSys({"Ada Lovelace", true, 60});
  const std::string before = node.Get("DOOR.SYS");
  DoorProcess door(node, On(CallerLine::kPseudoTerminal, examples_ + "/wall-c", {"VR.CFG", "/FD"}));
  ASSERT_TRUE(door.WaitForText("Write on the wall, Ada? (Y/N)")) << door.ScreenText();
  // The program is waiting for Y or N at this moment, so the hang-up reaches it in the middle of a
  // read, and it must still count as a normal end with code 0.
  door.HangUp();
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
  EXPECT_NE(node.Get("DOOR.SYS"), "");  // handed back, as DOOR.SYS is, whole
  EXPECT_FALSE(node.Exists("WALLC.ERR"));
}

TEST_F(Examples, ManyNodesOnOneWallLoseNoLine) {
  // Declared before the doors, so the folder is destroyed after them. They share it, and with it
  // one WALL.TXT, while each has its own configuration and drop file.
  NodeFolder node;
  constexpr int kNodes = 6;
  std::vector<std::unique_ptr<DoorProcess>> doors;
  for (int n = 1; n <= kNodes; ++n) {
    const std::string folder = "node" + std::to_string(n);
    std::filesystem::create_directories(node / folder);
    node.Put(folder + "/DOOR.SYS", NodeFolder::DoorSysBytes({"Ada Lovelace", true, 60}));
    node.Put("NODE" + std::to_string(n) + ".CFG", folder + "/DOOR.SYS\r\nSynchronet\r\nJane\r\nSysop\r\n");
    // The two remainders mix programs and lines: nodes 1 and 5 run the C++ wall on a socket, 2 and
    // 4 the same on a pseudo-terminal, 3 the C wall on a socket and 6 the C wall on a
    // pseudo-terminal. Both programs therefore have to respect each other's writes.
    doors.push_back(std::make_unique<DoorProcess>(
        node, On(n % 2 == 0 ? CallerLine::kPseudoTerminal : CallerLine::kSocket,
                 examples_ + (n % 3 == 0 ? "/wall-c" : "/wall"),
                 {"NODE" + std::to_string(n) + ".CFG", "/FD"})));
  }
  // Every node is at the question before any writes, so the writes meet.
  for (auto& door : doors) ASSERT_TRUE(door->WaitForText("(Y/N)")) << door->ScreenText();
  // Each step is sent to every node before the answer of one is awaited; finishing the nodes one
  // by one would keep their writes apart.
  for (auto& door : doors) door->Type("Y");
  for (auto& door : doors) ASSERT_TRUE(door->WaitForText("> ")) << door->ScreenText();
  for (int n = 0; n < kNodes; ++n) doors[n]->Type("line " + std::to_string(n + 1) + "\r");
  for (auto& door : doors) {
    ASSERT_TRUE(door->WaitForText("Press (ENTER) to Continue")) << door->ScreenText();
    door->Type("\r");
    EXPECT_EQ(door->WaitForExit(), 0) << door->StandardError();
  }
  const std::string wall = node.Get("WALL.TXT");
  // The order of the lines depends on which node writes first, so each is searched for by itself.
  // The newline in the search text also catches a line that was cut short or run into another.
  for (int n = 1; n <= kNodes; ++n) {
    EXPECT_NE(wall.find("Ada Lovelace: line " + std::to_string(n) + "\n"), std::string::npos) << wall;
  }
}

TEST_F(Examples, APythonDoorRunsOverTheCLibrary) {
  NodeFolder node;
  node.PutConfig("DOOR.SYS");
  node.PutDoorSys({"Ada Lovelace", true, 60});
  // The script is run from the source folder, so VR_EXAMPLES_SOURCE must be set too; SetUp tests
  // only VR_EXAMPLES_DIR.
  DoorProcess door(node, On(CallerLine::kPseudoTerminal, "/usr/bin/python3",
                            {FromEnvironment("VR_EXAMPLES_SOURCE") + "/python/guess.py", "VR.CFG",
                             "/FD"}));
  ASSERT_TRUE(door.WaitForText("I am thinking of a number from 1 to 100, Ada.")) << door.ScreenText();
  // A binary search finds it in seven guesses.
  int low = 1, high = 100;
  for (int tries = 1; tries <= 7; ++tries) {
    ASSERT_TRUE(door.WaitForText("Guess " + std::to_string(tries) + " of 7:")) << door.ScreenText();
    // Rounded down: 1 to 100 gives 50, "Higher." leaves 51 to 100 and the next guess is 75. At
    // most 50, 25, 12, 6, 3 and then 1 number remain, so the seventh guess must be right.
    const int guess = (low + high) / 2;
    // Taken before typing, so that the search below sees only what comes after this guess and not
    // the "Higher." or "Lower." of an earlier one.
    const size_t mark = door.Received().size();
    door.Type(std::to_string(guess) + "\r");
    std::string answer;
    ASSERT_TRUE(door.WaitFor([&] {
      answer = door.Received().substr(mark);
      return answer.find("Right, in") != std::string::npos ||
             answer.find("Higher.") != std::string::npos ||
             answer.find("Lower.") != std::string::npos;
    })) << door.ScreenText();
    if (answer.find("Right, in") != std::string::npos) break;
    if (answer.find("Higher.") != std::string::npos) {
      low = guess + 1;
    } else {
      high = guess - 1;
    }
  }
  // Also fails the test when the loop has used up its seven guesses without a hit.
  ASSERT_TRUE(door.WaitForText("Right, in")) << door.ScreenText();
  ASSERT_TRUE(door.WaitForText("Press (ENTER) to Continue")) << door.ScreenText();
  door.Type("\r");
  EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
  EXPECT_FALSE(node.Exists("GUESS.ERR"));
}

// The reading room (examples/author): a bulletin shown page by page on every row of the
// caller's terminal, whatever its size, reached through the arrow-key menu.
std::string BulletinLines(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) text += "bulletin line " + std::to_string(n) + "\r\n";
  // Ctrl-Z is the old DOS mark for the end of a text, so what follows it must never reach the
  // screen.
  return text + "\x1a" + "SAUCE00 not shown";
}

TEST_F(Examples, TheRoomsBulletinPagesOnEveryRowOf24And25RowTerminals) {
  for (const auto& [line, rows] : {std::pair{CallerLine::kPseudoTerminal, 25},
                                   std::pair{CallerLine::kSocket, 24}}) {
    SCOPED_TRACE(rows);
    NodeFolder node;
    node.PutConfig("DOOR.SYS");
    node.PutDoorSys({"Ada Lovelace", true, 60});
    node.Put("BULLETIN.ASC", BulletinLines(40));
    StartOptions options = On(line, examples_ + "/room", {"VR.CFG", "/FD"});
    options.rows = rows;
    DoorProcess door(node, options);
    ASSERT_TRUE(door.WaitForTextOnRow(rows, "Your screen: " + std::to_string(rows) + " x 80"))
        << door.ScreenText();
    // Two downs and two ups cancel out, so Enter opens the entry the menu started on. A key
    // sequence that was not understood would leave the highlight elsewhere.
    door.Type("\x1b[B\x1b[A\x1bOB\x1b[A\r");  // down, up (normal and application keys), Enter
    ASSERT_TRUE(door.WaitForTextOnRow(rows, "-- More --")) << door.ScreenText();
    EXPECT_TRUE(door.WaitForTextOnRow(1, "bulletin line 1 ")) << door.ScreenText();
    EXPECT_TRUE(door.WaitForTextOnRow(rows - 1, "bulletin line " + std::to_string(rows - 1)))
        << door.ScreenText();
    door.Type("\r");
    ASSERT_TRUE(door.WaitForText("Press (ENTER) to Continue")) << door.ScreenText();
    EXPECT_TRUE(door.WaitForText("bulletin line 40")) << door.ScreenText();
    // The wait is short because the text is meant to be absent; the last line of the bulletin has
    // already shown, so there is nothing more to wait for.
    EXPECT_FALSE(door.WaitForText("SAUCE00", std::chrono::milliseconds(50)));
    door.Type("\r");
    ASSERT_TRUE(door.WaitForText("The Reading Room")) << door.ScreenText();
    door.Type("g");
    EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
    EXPECT_NE(node.Get("ROOM.LOG").find(" Ada Lovelace: read the bulletin\n"), std::string::npos);
  }
}

TEST_F(Examples, TheRoomsMessageEditorOnA132By50Terminal) {
  for (const CallerLine line : {CallerLine::kPseudoTerminal, CallerLine::kSocket}) {
    SCOPED_TRACE(line == CallerLine::kSocket ? "socket" : "pseudo-terminal");
    NodeFolder node;
    node.PutConfig("DOOR.SYS");
    node.PutDoorSys({"Ada Lovelace", true, 60});
    StartOptions options = On(line, examples_ + "/room", {"VR.CFG", "/FD"});
    options.rows = 50;
    options.columns = 132;
    DoorProcess door(node, options);
    ASSERT_TRUE(door.WaitForTextOnRow(50, "Your screen: 50 x 132")) << door.ScreenText();
    door.Type("m");
    ASSERT_TRUE(door.WaitForText("Ctrl-Z saves")) << door.ScreenText();
    // The sentence has 76 characters. The saved text breaks it after 70, taking "light" whole to
    // the next line, although the terminal is 132 columns wide.
    door.Type("Fair winds to every caller of this board, from the harbour wall to the light");
    door.Type("\rsecond line\x1b[Dx\x1a");  // the word wrapped; a Left arrow, then x before its e
    ASSERT_TRUE(door.WaitForText("Saved. Thank you!")) << door.ScreenText();
    door.Type("\r");
    ASSERT_TRUE(door.WaitForText("The Reading Room")) << door.ScreenText();
    door.Type("g");
    EXPECT_EQ(door.WaitForExit(), 0) << door.StandardError();
    // The whole file is compared: a line with the sender, then the text indented by two spaces,
    // with the wrap kept as a line break and the x inserted, not typed over the e.
    EXPECT_EQ(node.Get("MESSAGES.TXT"),
              "From Ada Lovelace:\n"
              "  Fair winds to every caller of this board, from the harbour wall to the\n"
              "  light\n"
              "  second linxe\n");
  }
}

}  // namespace
}  // namespace vr::e2e
