#pragma once

// On the disk: start-up is tried on real sockets and terminals handed over by descriptor, and
// its tests make named pipes, links and unreadable files in the node's folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "door/platform/posix_device_checks.h"
#include "tests/support/temp_folder.h"
#include "tests/support/door_access.h"

namespace door::testing {

// A door over the fake platform, in a temporary directory of its own that also holds its
// GATWRT.ERR.
class StartupFixture : public ::testing::Test {
 protected:
  StartupFixture() {
    door::DoorAccess(door_).End().SetLogDirectory(dir_);
    platform_.clock.SetWallTime({2026, 12, 23, 14, 5, 9});
  }

  std::filesystem::path Path(const std::string& name) const { return dir_ / name; }

  void WriteFile(const std::string& name, const std::string& content) const {
    test::WriteFile(Path(name), content);
  }

  std::string ReadFile(const std::filesystem::path& path) const { return test::ReadFile(path); }

  // vr.cfg naming a drop file of this folder, on a Synchronet node whose sysop is Jane Sysop.
  void WriteConfigFor(const std::string& drop_file) const {
    WriteFile("vr.cfg", Path(drop_file).string() + "\r\nSynchronet\r\nJane\r\nSysop\r\n");
  }

  std::string ErrorLog() const { return ReadFile(dir_ / "GATWRT.ERR"); }
  bool ErrorLogExists() const { return std::filesystem::exists(dir_ / "GATWRT.ERR"); }

  // Runs Start with the arguments inside Run, as main does; returns the exit code.
  int RunInit(const std::vector<std::string>& arguments, const Environment& environment = {}) {
    return door_.Run([&] { door_.Start(arguments, environment); });
  }

  // The characters of one row of a screen grid, columns from..to (1-based, inclusive).
  static std::string RowText(const ScreenGrid& grid, int row, int from = 1, int to = 80) {
    return grid.RowText(row).substr(static_cast<size_t>(from - 1),
                                    static_cast<size_t>(std::max(0, to - from + 1)));
  }
  std::string Row(int row, int from = 1, int to = 80) const {
    return RowText(door::DoorAccess(door_).LocalScreen(), row, from, to);
  }
  uint8_t AttributeAt(int row, int column) const {
    return door::DoorAccess(door_).LocalScreen().At(row, column).attribute;
  }

  // Start-up is tried on real sockets and terminals handed over as a BBS hands them, so what a
  // descriptor is open on is asked of the system.
  static Platform WithRealDeviceChecks(FakePlatform& platform, PosixDeviceChecks& devices) {
    platform.device_checks = &devices;
    return platform.GetWithFilesOnDisk();
  }
  FakePlatform platform_;
  PosixDeviceChecks devices_;
  Door door_{WithRealDeviceChecks(platform_, devices_)};
  test::TempFolder folder_;
  std::filesystem::path dir_ = folder_.Path();
};

}  // namespace door::testing
