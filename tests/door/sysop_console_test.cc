// DOOR_CONSOLE: a sysop's terminal for a remote call, never the caller's own line.
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "door/platform/posix_device_checks.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using ::testing::HasSubstr;

// A pseudo-terminal: the slave side stands for a terminal device.
struct Pty {
  Pty() { openpty(&master, &slave, nullptr, nullptr, nullptr); }
  ~Pty() {
    close(master);
    close(slave);
  }
  std::string Name() const { return ttyname(slave); }
  int master = -1, slave = -1;
};

// The checks here are of real pseudo-terminals, so the door asks the system, not a fake.
class SysopConsoleTest : public ::testing::Test {
 protected:
  SysopConsoleTest() : door_(WithRealDeviceChecks()) { DoorAccess(door_).Call().LocalMode = false; }
  Platform WithRealDeviceChecks() {
    fake_.device_checks = &devices_;
    return fake_.Get();
  }
  FakePlatform fake_;
  PosixDeviceChecks devices_;
  Door door_;
};

TEST_F(SysopConsoleTest, AttachesTheNamedTerminalForARemoteCall) {
  Pty sysop;
  EXPECT_EQ(DoorAccess(door_).Console().AttachSysopConsole({{"DOOR_CONSOLE", sysop.Name()}}), "");
  EXPECT_EQ(fake_.console.attached_device, sysop.Name());
  EXPECT_TRUE(fake_.console.Attached());
}

TEST_F(SysopConsoleTest, RefusesTheCallersLineOnAHandle) {
  Pty caller;
  DoorAccess(door_).Call().LineHandle = caller.slave;
  // The same terminal under another name is still the caller's line.
  for (const std::string& name : {caller.Name(), "/proc/self/fd/" + std::to_string(caller.slave)}) {
    EXPECT_THAT(DoorAccess(door_).Console().AttachSysopConsole({{"DOOR_CONSOLE", name}}),
                HasSubstr("caller's line"))
        << name;
    EXPECT_EQ(fake_.console.attached_device, "");
    EXPECT_FALSE(fake_.console.Attached());
  }
}

TEST_F(SysopConsoleTest, RefusesTheCallersLineOnTheStandardStreams) {
  Pty caller;
  DoorAccess(door_).Call().UseFossil = true;
  const int saved_input = dup(STDIN_FILENO);
  dup2(caller.slave, STDIN_FILENO);
  const std::string answer =
      DoorAccess(door_).Console().AttachSysopConsole({{"DOOR_CONSOLE", caller.Name()}});
  dup2(saved_input, STDIN_FILENO);
  close(saved_input);
  EXPECT_THAT(answer, HasSubstr("caller's line"));
  EXPECT_FALSE(fake_.console.Attached());
}

TEST_F(SysopConsoleTest, SaysWhyNoConsoleWasAttached) {
  EXPECT_THAT(
      DoorAccess(door_).Console().AttachSysopConsole({{"DOOR_CONSOLE", "/dev/no-such-terminal"}}),
      HasSubstr("/dev/no-such-terminal"));
  Pty sysop;
  fake_.console.attach_error = "not a terminal";
  EXPECT_THAT(DoorAccess(door_).Console().AttachSysopConsole({{"DOOR_CONSOLE", sysop.Name()}}),
              HasSubstr("not a terminal"));
  EXPECT_FALSE(fake_.console.Attached());
}

TEST_F(SysopConsoleTest, LeavesALocalCallAndAnUnsetVariableAlone) {
  EXPECT_EQ(DoorAccess(door_).Console().AttachSysopConsole({}), "");
  Pty sysop;
  DoorAccess(door_).Call().LocalMode = true;
  EXPECT_EQ(DoorAccess(door_).Console().AttachSysopConsole({{"DOOR_CONSOLE", sysop.Name()}}), "");
  EXPECT_EQ(fake_.console.attached_device, "");
}

// The door takes the platform's word on which device is which: a device the checks name as
// the caller's line is refused, and one they cannot examine is named with their reason.
TEST(SysopConsoleChecks, TheDoorAsksThePlatformWhichDeviceIsTheCallersLine) {
  FakePlatform fake;
  Door door(fake.Get());
  DoorAccess(door).Call().LocalMode = false;
  DoorAccess(door).Call().LineHandle = 7;
  fake.devices.same_terminal.insert({"/dev/pts/9", 7});
  EXPECT_THAT(DoorAccess(door).Console().AttachSysopConsole({{"DOOR_CONSOLE", "/dev/pts/9"}}),
              HasSubstr("caller's line"));
  EXPECT_FALSE(fake.console.Attached());
  fake.devices.unexaminable["/dev/pts/9"] = "Permission denied";
  EXPECT_EQ(DoorAccess(door).Console().AttachSysopConsole({{"DOOR_CONSOLE", "/dev/pts/9"}}),
            "DOOR_CONSOLE /dev/pts/9: Permission denied; no sysop console");
  EXPECT_TRUE(
      DoorAccess(door).Console().AttachSysopConsole({{"DOOR_CONSOLE", "/dev/pts/8"}}).empty());
  EXPECT_TRUE(fake.console.Attached());
}

}  // namespace
}  // namespace door
