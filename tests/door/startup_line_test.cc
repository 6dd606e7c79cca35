// Which line Start opens: DOOR32.SYS's comm type and handle, /FD, and the environment's
// line settings.
// On the disk (the start-up fixture's folder), with real sockets handed over by descriptor.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/door/startup_fixture.h"
#include "tests/support/door_access.h"

namespace door::testing {
namespace {

// Adds a connected socket pair to the start-up fixture, so a DOOR32.SYS can name a descriptor that
// really is an open socket. A test writes the drop file, starts a door, and reads what the fake
// line was asked to open.
class StartupLine : public StartupFixture {
 protected:
  StartupLine() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, socket_), 0); }
  ~StartupLine() override {
    ::close(socket_[0]);
    ::close(socket_[1]);
  }
  // A DOOR32.SYS with the given comm type and handle, and the configuration naming it.
  void WriteDoor32(int comm_type, int handle) {
    WriteFile("DOOR32.SYS", std::to_string(comm_type) + "\r\n" + std::to_string(handle) +
                                "\r\n38400\r\nModern BBS\r\n42\r\nGrace Hopper\r\nAmazing\r\n"
                                "255\r\n60\r\n1\r\n3\r\n");
    WriteFile("vr.cfg", Path("DOOR32.SYS").string() + "\r\nModern\r\nJane\r\nSysop\r\n");
  }
  int Socket() const { return socket_[0]; }
  // Valid for starts made with RunInit, which use the fixture's platform_. A door from StartAgain
  // has its own platform, and its request is read from there.
  const OpenRequest& Opened() const { return platform_.line.LastOpenRequest(); }

  // One more start on a door of its own, for a table of cases.
  struct Start {
    // The order matters: door's initialiser uses platform and devices, so they are declared before
    // it, and the door is destroyed ahead of them.
    FakePlatform platform;
    PosixDeviceChecks devices;
    Door door{WithRealDeviceChecks(platform, devices)};
  };
  // Returned on the heap so the platform and the call outlive the run and can be examined. The log
  // directory is set before the run so that an error would land in dir_, where ErrorLogExists
  // looks.
  std::unique_ptr<Start> StartAgain(const std::vector<std::string>& arguments) {
    auto start = std::make_unique<Start>();
    door::DoorAccess(start->door).End().SetLogDirectory(dir_);
    start->door.Run([&] { start->door.Start(arguments, {}); });
    return start;
  }

  int socket_[2] = {-1, -1};
};

TEST_F(StartupLine, ASocketHandleIsTheLineWhateverTheCommTypeSays) {
  // Comm type 0 is the telling case: with handle -1 or 0 it means a local call, yet with an open
  // socket as the handle it is a remote one.
  for (int comm_type : {2, 0, 1}) {
    WriteDoor32(comm_type, Socket());
    const auto start = StartAgain({Path("vr.cfg").string()});
    const OpenRequest& opened = start->platform.line.LastOpenRequest();
    EXPECT_EQ(start->platform.line.OpenCount(), 1) << comm_type;
    EXPECT_FALSE(opened.use_fossil) << comm_type;
    EXPECT_EQ(opened.socket_descriptor, Socket()) << comm_type;
    EXPECT_TRUE(opened.telnet_filter) << comm_type;
    EXPECT_FALSE(opened.utf8_output) << comm_type;
    EXPECT_FALSE(door::DoorAccess(start->door).Call().LocalMode) << comm_type;
  }
  EXPECT_FALSE(ErrorLogExists());
}

// What the handle is open on is the platform's answer, not a guess from the number.
TEST_F(StartupLine, TheHandleIsWhatThePlatformSaysItIsOpenOn) {
  WriteDoor32(2, 41);
  // The number stays 41 in both passes and just the fake's answer changes, so the different
  // outcomes can come from nothing but the kind.
  for (const DescriptorKind kind : {DescriptorKind::kSocket, DescriptorKind::kNotOpen}) {
    FakePlatform platform;
    platform.devices.descriptors[41] = kind;
    Door door(platform.GetWithFilesOnDisk());
    door::DoorAccess(door).End().SetLogDirectory(dir_);
    door.Run([&] { door.Start({Path("vr.cfg").string()}, {}); });
    EXPECT_EQ(platform.line.OpenCount(), kind == DescriptorKind::kSocket ? 1 : 0);
    if (kind == DescriptorKind::kSocket) {
      EXPECT_EQ(platform.line.LastOpenRequest().socket_descriptor, 41);
    }
  }
  EXPECT_NE(ErrorLog().find("ERROR #  68 "), std::string::npos) << ErrorLog();
}

TEST_F(StartupLine, TheEnvironmentTurnsTheFilterOffAndUtf8On) {
  WriteDoor32(2, Socket());
  RunInit({Path("vr.cfg").string()}, {{"DOOR_TELNET", "0"}, {"DOOR_CHARSET", "utf-8"}});
  EXPECT_FALSE(Opened().telnet_filter);
  EXPECT_TRUE(Opened().utf8_output);
}

TEST_F(StartupLine, SlashFdIsTheStandardStreamsWhateverTheHandle) {
  WriteDoor32(2, Socket());
  // The handle in the drop file is a good socket, so a descriptor of -1 in the request shows that
  // /FD won over it.
  RunInit({Path("vr.cfg").string(), "/FD"}, {{"DOOR_CHARSET", "UTF-8"}});
  EXPECT_TRUE(Opened().use_fossil);
  EXPECT_EQ(Opened().socket_descriptor, -1);
  EXPECT_TRUE(Opened().utf8_output);  // UTF-8 is for every line
}

TEST_F(StartupLine, MinusOneIsTheStandardStreamsForCommTypesOneAndTwo) {
  // Comm type 0 is left out because with -1 it is a local call, which the next test covers.
  for (int comm_type : {1, 2}) {
    WriteDoor32(comm_type, -1);
    const auto start = StartAgain({Path("vr.cfg").string()});
    EXPECT_TRUE(start->platform.line.LastOpenRequest().use_fossil) << comm_type;
    EXPECT_FALSE(door::DoorAccess(start->door).Call().LocalMode) << comm_type;
  }
}

TEST_F(StartupLine, CommTypeZeroIsALocalCallThatOpensNothing) {
  for (int handle : {-1, 0}) {
    WriteDoor32(0, handle);
    const auto start = StartAgain({Path("vr.cfg").string()});
    EXPECT_EQ(start->platform.line.OpenCount(), 0) << handle;
    EXPECT_TRUE(door::DoorAccess(start->door).Call().LocalMode) << handle;
  }
}

TEST_F(StartupLine, AHandleThatIsNotOpenIsDeviceUnavailableInTheLog) {
  // Duplicating and closing gives a number that was valid a moment ago and now names nothing, so
  // no unused number has to be guessed.
  const int closed = ::dup(Socket());
  ::close(closed);
  WriteDoor32(2, closed);
  EXPECT_EQ(RunInit({Path("vr.cfg").string()}), 0);
  EXPECT_EQ(platform_.line.OpenCount(), 0);
  EXPECT_NE(ErrorLog().find("ERROR #  68  in Line 183 "), std::string::npos) << ErrorLog();
  EXPECT_NE(Row(20).find("Device unavailable"), std::string::npos) << Row(20);
}

TEST_F(StartupLine, SlashSocketIsTheBbssLoopbackPortWhateverTheDropFileSays) {
  // The BBS's socket mode writes -1 on line 2 (and it may say comm type 0 or 2).
  for (int comm_type : {2, 0}) {
    // By itself comm type 0 with handle -1 would be a local call that opens nothing; the switch
    // has to override that too.
    WriteDoor32(comm_type, -1);
    FakePlatform platform;
    Door door(platform.GetWithFilesOnDisk());
    door::DoorAccess(door).End().SetLogDirectory(dir_);
    door.Run([&] { door.Start({Path("vr.cfg").string(), "/SOCKET=2323"}, {}); });
    const OpenRequest& opened = platform.line.LastOpenRequest();
    EXPECT_EQ(platform.line.OpenCount(), 1) << comm_type;
    EXPECT_EQ(opened.loopback_port, 2323) << comm_type;
    EXPECT_FALSE(opened.use_fossil) << comm_type;
    EXPECT_FALSE(opened.telnet_filter) << comm_type;  // the BBS hands a clean stream
    EXPECT_FALSE(door::DoorAccess(door).Call().LocalMode) << comm_type;
    EXPECT_FALSE(ErrorLogExists()) << ErrorLog();
  }
  FakePlatform platform;
  Door door(platform.GetWithFilesOnDisk());
  // The drop file left by the last pass is used again. The filter is off by default for /SOCKET,
  // and an explicit DOOR_TELNET=1 turns it back on.
  door.Run([&] { door.Start({Path("vr.cfg").string(), "/SOCKET=2323"}, {{"DOOR_TELNET", "1"}}); });
  EXPECT_TRUE(platform.line.LastOpenRequest().telnet_filter);  // asked for
}

TEST_F(StartupLine, ABadSocketPortStopsBeforeAnythingIsRead) {
  WriteDoor32(2, -1);
  // The port is text, not a number. BbsKind still being 0 below shows that the start ended before
  // a drop-file format was settled.
  EXPECT_EQ(RunInit({Path("vr.cfg").string(), "/SOCKET={srvPort}"}), 0);
  EXPECT_EQ(platform_.line.OpenCount(), 0);
  EXPECT_EQ(door::DoorAccess(door_).Call().BbsKind, 0);
  EXPECT_NE(ErrorLog().find("ERROR #  68  in Line 112 "), std::string::npos) << ErrorLog();
  EXPECT_NE(ErrorLog().find("    /SOCKET= takes the loopback TCP port"), std::string::npos);
}

}  // namespace
}  // namespace door::testing
