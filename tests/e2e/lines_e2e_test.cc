// The real program on each kind of line a BBS hands it, from the title screen to the quit and
// with the caller hanging up halfway: the standard streams on a pseudo-terminal (/FD), a
// pseudo-terminal standing for the serial device of a direct port (DOOR_COM1), and a socket
// named by DOOR32.SYS. Then the signals a BBS ends a door with.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <memory>
#include <string>

#include "tests/e2e/line_harness.h"

namespace door::e2e {
namespace {

enum class Line { kStandardStreams, kSerialDevice, kSocket };

const char* NameOf(Line line) {
  switch (line) {
    case Line::kStandardStreams: return "standard streams";
    case Line::kSerialDevice: return "serial device";
    case Line::kSocket: return "DOOR32.SYS socket";
  }
  return "";
}

// One call on one kind of line: the folder, the line's two ends, the program and its caller.
class Call {
 public:
  explicit Call(Line line) : line_(line) {
    Launch launch;
    if (line == Line::kSocket) {
      ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets_);
      folder.PutDoor32Sys(3);
      folder.Configure("DOOR32.SYS");
      launch.arguments = {"vr.cfg"};
      launch.inherited = sockets_[0];
      caller = std::make_unique<Caller>(sockets_[1]);
    } else {
      pty = std::make_unique<PtyPair>();
      before_ = Modes();
      folder.PutDoorSys();
      folder.Configure("DOOR.SYS");
      if (line == Line::kStandardStreams) {
        launch.arguments = {"vr.cfg", "/FD"};
        launch.standard_input = launch.standard_output = pty->slave;
      } else {
        launch.arguments = {"vr.cfg"};
        launch.environment = {"DOOR_COM1=" + pty->slave_path};
      }
      caller = std::make_unique<Caller>(pty->TakeMaster());
    }
    drop_file_ = line == Line::kSocket ? "DOOR32.SYS" : "DOOR.SYS";
    drop_inode_ = folder.Inode(drop_file_);
    drop_bytes_ = folder.Get(drop_file_);
    program = std::make_unique<Program>(folder, launch);
    if (line == Line::kSocket) ::close(sockets_[0]);  // the BBS's copy; the door has its own
  }

  // The line's terminal modes, as the BBS sees them (pseudo-terminal lines only).
  termios Modes() const {
    termios modes{};
    ::tcgetattr(pty->slave, &modes);
    return modes;
  }
  bool IsRaw() const { return (Modes().c_lflag & (ICANON | ECHO)) == 0; }
  bool ModesRestored() const {
    const termios now = Modes();
    return now.c_lflag == before_.c_lflag && now.c_iflag == before_.c_iflag &&
           now.c_oflag == before_.c_oflag &&
           (now.c_cflag & ~static_cast<tcflag_t>(HUPCL)) == (before_.c_cflag & ~static_cast<tcflag_t>(HUPCL));
  }
  // DOOR.SYS is written back as a new file renamed into place; DOOR32.SYS never is.
  bool DropFileWrittenBack() const { return folder.Inode(drop_file_) != drop_inode_; }
  bool DropFileUntouched() const {
    return folder.Inode(drop_file_) == drop_inode_ && folder.Get(drop_file_) == drop_bytes_;
  }
  bool PlayersFileWhole() const { return folder.Get("PLAYERS.DAT").size() % 65 == 0; }
  Line Kind() const { return line_; }

  PlayFolder folder;
  std::unique_ptr<PtyPair> pty;
  std::unique_ptr<Caller> caller;
  std::unique_ptr<Program> program;

 private:
  Line line_;
  int sockets_[2] = {-1, -1};
  termios before_{};
  std::string drop_file_;
  ino_t drop_inode_ = 0;
  std::string drop_bytes_;
};

class EachLine : public ::testing::TestWithParam<Line> {};

TEST_P(EachLine, FromTheTitleScreenToTheQuit) {
  Call call(GetParam());
  ASSERT_TRUE(ReachMenu(*call.caller)) << call.caller->Received();
  if (call.Kind() != Line::kSocket) {
    EXPECT_TRUE(call.IsRaw());
  } else {
    // A telnet client's window-size report carries 80, a "P": filtered, it starts no play.
    call.caller->Send(std::string("\xFF\xFA\x1F\x00\x50\x00\x18\xFF\xF0", 9));
  }
  ASSERT_TRUE(QuitFromMenu(*call.caller)) << call.caller->Received().substr(0, 4000);
  EXPECT_EQ(call.program->WaitForExit(), 0);
  if (call.Kind() == Line::kSocket) {
    EXPECT_TRUE(call.DropFileUntouched());
  } else {
    EXPECT_TRUE(call.DropFileWrittenBack());
    EXPECT_TRUE(call.ModesRestored());
  }
  EXPECT_TRUE(call.PlayersFileWhole());
}

TEST_P(EachLine, TheCallerHangsUpHalfway) {
  Call call(GetParam());
  ASSERT_TRUE(ReachMenu(*call.caller)) << call.caller->Received();
  ASSERT_TRUE(StartPlay(*call.caller));
  const auto hung_up = Clock::now();
  call.caller->HangUp();
  EXPECT_EQ(call.program->WaitForExit(), 0);
  // Promptly: the benchmark measures it; here a bound far below the inactivity limit.
  EXPECT_LT(Clock::now() - hung_up, std::chrono::seconds(10));
  // (A hung-up terminal has no modes left to restore: the BBS opens the port afresh.)
  if (call.Kind() == Line::kSocket) {
    EXPECT_TRUE(call.DropFileUntouched());
  } else {
    EXPECT_TRUE(call.DropFileWrittenBack());  // the carrier-lost path writes it back
  }
  EXPECT_TRUE(call.PlayersFileWhole());
  EXPECT_EQ(call.folder.Get("GATWRT.ERR"), "");  // a hang-up is no failure
}

INSTANTIATE_TEST_SUITE_P(Lines, EachLine,
                         ::testing::Values(Line::kStandardStreams, Line::kSerialDevice,
                                           Line::kSocket),
                         [](const ::testing::TestParamInfo<Line>& param) {
                           std::string name = NameOf(param.param);
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(EndingSignals, HangUpAndTerminateWriteTheDropFileBackAndRestoreTheTerminal) {
  for (int signal_number : {SIGHUP, SIGTERM, SIGINT}) {
    Call call(Line::kStandardStreams);
    ASSERT_TRUE(ReachMenu(*call.caller)) << signal_number;
    ASSERT_TRUE(call.IsRaw());
    call.program->Signal(signal_number);
    EXPECT_EQ(call.program->WaitForExit(), 0) << signal_number;
    EXPECT_TRUE(call.DropFileWrittenBack()) << signal_number;
    EXPECT_TRUE(call.ModesRestored()) << signal_number;
    EXPECT_EQ(call.folder.Get("GATWRT.ERR"), "") << signal_number;
  }
}

}  // namespace
}  // namespace door::e2e
