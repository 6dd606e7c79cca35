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
#include "tests/e2e/support/socket_mode_bbs.h"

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

// The BBS in socket mode, reading what the door sends as a caller's terminal would.
class ListeningBbs : public SocketModeBbs {
 public:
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
    EXPECT_EQ(::write(Line(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  const std::string& Received() const { return received_; }

 private:
  bool ReadSome() {
    pollfd p{Line(), POLLIN, 0};
    if (::poll(&p, 1, 20000) != 1) return false;
    char buffer[4096];
    const ssize_t got = ::read(Line(), buffer, sizeof buffer);
    if (got <= 0) return false;
    const size_t before = received_.size();
    received_.append(buffer, static_cast<size_t>(got));
    if (received_.find("\x1b[6n", before > 3 ? before - 3 : 0) != std::string::npos) {
      Type("\x1b[1;1R");
    }
    return true;
  }

  std::string received_;
};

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
