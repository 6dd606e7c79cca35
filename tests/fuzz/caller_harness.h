#pragma once

// On the disk: the targets put their files in the fuzz run's scratch folder with the
// system's own calls.

// A door over the kit's fakes with a caller on the line and the sysop's console attached, for
// the targets that feed the caller's bytes: the console is there so that a byte that wrongly
// reached the sysop's key handler would show (time, level, a shell).

#include <string>

#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/door_access.h"

namespace vr_fuzz {

struct CallerHarness {
  static constexpr int kSecurity = 50;
  door::FakePlatform platform;
  door::Door door{platform.GetWithFilesOnDisk()};

  CallerHarness() {
    platform.clock.SetWallTime(door::WallTime{2026, 12, 23, 23, 58, 0});
    platform.console.SetAttached(true);
    door::CallInfo& call = door::DoorAccess(door).Call();
    call.UserName = "Fuzz Caller";
    call.LocalMode = false;
    call.LocalDisplay = true;
    call.MinutesAllowed = 60;
    call.MinutesLeft = 60;
    call.SecurityLevel = kSecurity;
    call.AnsiGraphics = true;
    call.ColourOn = true;
    door::DoorAccess(door).End().SetLogDirectory(ScratchFolder());
    door::DoorAccess(door).Time().StartTimeAccounting();
    platform.line.OpenLine(door::OpenRequest{});
  }

  // Nothing the caller sent was taken for a sysop's key.
  void CheckNoSysopKeyReached() const {
    const door::CallInfo& call = door::DoorAccess(door).Call();
    VR_FUZZ_CHECK(call.TimeAdjust == 0);
    VR_FUZZ_CHECK(call.SecurityLevel == kSecurity);
    VR_FUZZ_CHECK(call.LocalDisplay);
    VR_FUZZ_CHECK(platform.shell.run_count == 0);
  }
};

}  // namespace vr_fuzz
