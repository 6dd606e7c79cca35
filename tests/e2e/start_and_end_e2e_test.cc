// The real program where a call cannot begin, and at its very end: a drop file it cannot read
// whole, data files it cannot write, a standard error stream on the caller's line, and a
// farewell that must have left before the program ends. Each failure is told to the caller,
// and said with what happened in GATWRT.ERR and on the standard error stream. (A line that
// never carried a caller: startup_failures_e2e_test.cc.)
#include <gtest/gtest.h>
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

// A BBS that relays the door's line stops the moment the door's process ends: the farewell
// must have left by then. Here the BBS is busy for a moment just as the door says goodbye;
// the door waits (within its bound) for the line's last bytes to be read.
TEST(StartAndEnd, TheFarewellHasLeftWhenTheProgramEnds) {
  for (const CallerLine line : {CallerLine::kPseudoTerminal, CallerLine::kDoor32Socket}) {
    SCOPED_TRACE(line == CallerLine::kPseudoTerminal ? "pty" : "DOOR32.SYS socket");
    NodeFolder node;
    if (line == CallerLine::kDoor32Socket) {
      node.PutDoor32OnHandle3();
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
    // Well within what the door gives its last output to leave (a socket up to two seconds
    // to empty, a pseudo-terminal's reader half a second, since it cannot tell when that has
    // read); far beyond its own way out without it.
    EXPECT_TRUE(door.RunsOnUnread(std::chrono::milliseconds(
        line == CallerLine::kDoor32Socket ? 500 : 100)))
        << "ended with its farewell unread";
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
