// What the sysop changed during the call reaches the BBS in the drop file written back.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "tests/door/dropfiles/drop_file_test_support.h"
#include "tests/support/door_access.h"

namespace door {
namespace {

using testing::Lines;

// The BBS's node folder, in memory.
const std::filesystem::path kNode = "/bbs/node7";

TEST(SysopDropFile, TimeLevelAndSwitchesAreWrittenBackAfterF8) {
  FakePlatform fake;
  const testing::MemoryFolder node(fake.memory_files, kNode);
  const auto door_sys = node.Copy("door52.sys", "DOOR.SYS");  // 60 minutes, level 100
  fake.memory_files.PutFile(kNode / "vr.cfg",
                            door_sys.string() + "\r\nSynchronet\r\nJane\r\nSysop\r\n");
  Door door(fake.Get());
  DoorAccess(door).End().SetLogDirectory(kNode);
  const int exit_code = door.Run([&] {
    door.Start({(kNode / "vr.cfg").string(), "/FD"}, {});
    fake.console.SetAttached(true);  // the sysop watches
    for (uint8_t scan : {0x48, 0x48, 0x48, 0x4B, 0x41, 0x42}) {  // Up x3, Left, F7, F8
      fake.waiter.SysopPresses(FakeConsole::Extended(scan));
    }
    door.Input({.max_length = 1,
                .style = {.foreground = 7},
                .auto_enter = true,
                .prompt_style = {.foreground = 13}});
    ADD_FAILURE() << "F8 did not end the call";
  });
  EXPECT_EQ(exit_code, 0);
  const std::vector<std::string> lines = Lines(fake.memory_files.Bytes(door_sys));
  ASSERT_GE(lines.size(), 19u);
  EXPECT_EQ(lines[9 - 1], "Y");    // the caller alarm, switched on
  EXPECT_EQ(lines[15 - 1], " 99");  // one level less (numbers go back as the BBS wrote them)
  EXPECT_EQ(lines[19 - 1], " 75");  // fifteen minutes more
}

// A PCBoard node: PCBOARD.DAT names the users file with DOS separators.
void PcboardNode(FakeFileSystem& files) {
  const testing::MemoryFolder node(files, kNode);
  node.Copy("pcboard/pcboard.sys", "PCBOARD.SYS");
  node.Copy("pcboard/main/users", "main/users");
  std::string users = (kNode / "main").string() + "/USERS";
  for (char& c : users) {
    if (c == '/') c = '\\';
  }
  std::string dat = testing::Bytes(testing::Fixture("pcboard/pcboard.dat"));
  dat.replace(dat.find("@USERS@"), 7, users);
  files.PutFile(kNode / "PCBOARD.DAT", dat);
}

TEST(SysopDropFile, AltXMarksTheNextCallInPcboardSys) {
  constexpr size_t kSysopNextOffset = 8;
  FakePlatform fake;
  PcboardNode(fake.memory_files);
  ASSERT_EQ(fake.memory_files.Bytes(kNode / "PCBOARD.SYS").at(kSysopNextOffset), ' ');
  fake.memory_files.PutFile(kNode / "vr.cfg",
                            "%PCBDIR%PCBOARD.SYS\r\nPCBoard\r\nJane\r\nSysop\r\n");
  fake.clock.SetWallTime(WallTime{2026, 12, 23, 13, 50, 0});
  Door door(fake.Get());
  DoorAccess(door).End().SetLogDirectory(kNode);
  uint8_t flag_attribute = 0;
  door.Run([&] {
    door.Start({(kNode / "vr.cfg").string(), "/FD"},
               {{"PCBDIR", kNode.string() + "/"}, {"PCBNODE", "7"}});
    ASSERT_EQ(DoorAccess(door).Call().BbsKind, kBbsPcboardSys);
    fake.console.SetAttached(true);
    fake.waiter.SysopPresses(FakeConsole::Extended(0x2D));  // Alt-X
    fake.waiter.WhenWaiting(
        [&] { flag_attribute = DoorAccess(door).LocalScreen().At(24, 74).attribute; });
    fake.waiter.SysopPresses(FakeConsole::Extended(0x42));  // F8
    door.Input({.max_length = 1,
                .style = {.foreground = 7},
                .auto_enter = true,
                .prompt_style = {.foreground = 13}});
  });
  EXPECT_EQ(flag_attribute, 0xF0);  // the X blinked on the status line
  EXPECT_EQ(DoorAccess(door).LocalScreen().At(24, 74).character, 'X');
  EXPECT_EQ(fake.memory_files.Bytes(kNode / "PCBOARD.SYS").at(kSysopNextOffset), 'X');
}

}  // namespace
}  // namespace door
