// What the sysop changed during the call reaches the BBS in the drop file written back.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "tests/door/dropfiles/drop_file_test_support.h"

namespace door {
namespace {

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
}

TEST(SysopDropFile, TimeLevelAndSwitchesAreWrittenBackAfterF8) {
  testing::TempFolder folder;
  const auto door_sys = folder.Copy("door52.sys", "DOOR.SYS");  // 60 minutes, level 100
  testing::PutBytes(folder / "vr.cfg", door_sys.string() + "\r\nSynchronet\r\nJane\r\nSysop\r\n");
  FakePlatform fake;
  Door door(fake.Get());
  door.SetLogDirectory(folder.Path());
  const int exit_code = door.Run([&] {
    door.DoorInit({(folder / "vr.cfg").string(), "/FD"}, {});
    fake.console.SetAttached(true);  // the sysop watches
    for (uint8_t scan : {0x48, 0x48, 0x48, 0x4B, 0x41, 0x42}) {  // Up x3, Left, F7, F8
      fake.waiter.SysopPresses(FakeConsole::Extended(scan));
    }
    door.DoorInput(1, 0, 7, 0, 1, "", 13, 0, 0, 0, 1);
    ADD_FAILURE() << "F8 did not end the call";
  });
  EXPECT_EQ(exit_code, 0);
  const std::vector<std::string> lines = Lines(testing::Bytes(door_sys));
  ASSERT_GE(lines.size(), 19u);
  EXPECT_EQ(lines[9 - 1], "Y");    // the caller alarm, switched on
  EXPECT_EQ(lines[15 - 1], " 99");  // one level less (numbers go back as the BBS wrote them)
  EXPECT_EQ(lines[19 - 1], " 75");  // fifteen minutes more
}

}  // namespace
}  // namespace door
