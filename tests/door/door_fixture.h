#pragma once

#include <gtest/gtest.h>

#include <string>

#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "door/run_end.h"
#include "tests/support/door_access.h"

namespace door {

// A door on a remote call over the fakes: an open line with its carrier watched, ANSI and
// colour on, the sysop's screen mirroring, an hour left.
class DoorFixture : public ::testing::Test {
 protected:
  DoorFixture() {
    CallInfo& call = DoorAccess(door).Call();
    call.LocalMode = false;
    call.LocalDisplay = true;
    call.AnsiGraphics = true;
    call.ColourOn = true;
    call.UseFossil = true;
    call.SpeedText = "38400";
    call.MinutesAllowed = 60;
    call.MinutesLeft = 60;
    OpenRequest request;
    request.use_fossil = true;
    fake.line.OpenLine(request);
    DoorAccess(door).Input().SetLineRequest(request);
    DoorAccess(door).End().SetCarrierWatch(true);
    DoorAccess(door).Time().StartTimeAccounting();
    DoorAccess(door).Time().UpdateTimeFields();
  }

  // A step of the script still unused at the test's end is a key or a check that never ran,
  // unless the test queued more than the door may take on purpose and says so.
  void TearDown() override {
    if (!script_may_be_left_) {
      EXPECT_TRUE(fake.waiter.ScriptDone()) << "the test ended with steps of its script unused";
    }
  }
  void LeavesScriptUnused() { script_may_be_left_ = true; }
  bool script_may_be_left_ = false;

  // Everything the caller received since the last call.
  std::string Sent() { return fake.line.TakeSent(); }
  // The local screen's characters of a row, as text.
  std::string LocalRow(int row) const { return DoorAccess(door).LocalScreen().RowText(row); }
  // Runs an operation that must end the run; returns false when it returned instead.
  template <typename Body>
  bool EndsRun(Body&& body) {
    try {
      body();
    } catch (const RunEnded&) {
      return true;
    }
    return false;
  }
  double SecondsSince(TimePoint then) {
    return std::chrono::duration<double>(fake.clock.Monotonic() - then).count();
  }

  FakePlatform fake;
  Door door{fake.Get()};
};

}  // namespace door
