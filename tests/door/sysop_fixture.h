#pragma once

// A remote call with the sysop watching on an attached fake console, for the tests of the
// status line, the key help and the sysop's keys.
#include <string>

#include <gtest/gtest.h>

#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "door/run_end.h"
#include "tests/support/door_access.h"

namespace door {

inline std::string Extended(uint8_t scan_code) { return FakeConsole::Extended(scan_code); }

class SysopFixture : public ::testing::Test {
 protected:
  SysopFixture() : door_(fake_.Get()) {
    fake_.console.SetAttached(true);
    CallInfo& call = DoorAccess(door_).Call();
    call.BbsKind = kBbsDoorSys;
    call.LocalMode = false;
    call.LocalDisplay = true;
    call.NodeNumber = 1;
    call.SpeedText = "38400";
    call.ErrorCorrecting = true;
    call.UserName = "JOHN DOE";
    call.ProductName = "Virelanthorne";
    call.ProductVersion = "  Version 3.2";
    call.LogonTime = "14:05";  // the fake clock starts at 14:30:00
    call.LogonMinute = 14 * 60 + 5;
    call.MinutesAllowed = 60;
    call.AnsiGraphics = true;
    call.ColourOn = true;
    call.LastCallDate = "12-20-26";
    call.SecurityLevel = 110;
    call.TimesOn = 1234;
    call.Uploads = 5;
    call.Downloads = 17;
    DoorAccess(door_).Time().StartTimeAccounting();
    DoorAccess(door_).Time().UpdateTimeFields();
    fake_.line.OpenLine(OpenRequest{});
  }

  // A step of the script still unused at the test's end is a key or a check that never ran,
  // unless the test queued more than the door may take on purpose and says so.
  void TearDown() override {
    if (!script_may_be_left_) {
      EXPECT_TRUE(fake_.waiter.ScriptDone()) << "the test ended with steps of its script unused";
    }
  }
  void LeavesScriptUnused() { script_may_be_left_ = true; }
  bool script_may_be_left_ = false;

  // The grid's row, and what the sysop's terminal shows of it.
  std::string Row(int row) const { return DoorAccess(door_).LocalScreen().RowText(row); }
  std::string Shown(int row) const {
    return fake_.console.Shown() ? fake_.console.Shown()->RowText(row) : std::string();
  }
  std::string Text(int row, int column, size_t length) const {
    return Row(row).substr(column - 1, length);
  }
  uint8_t AttributeAt(int row, int column) const {
    return DoorAccess(door_).LocalScreen().At(row, column).attribute;
  }

  // One menu-key input, as the game waits for one; the caller's Enter (or key) ends it after
  // whatever the test scripted before. The input's result stays in typed_.
  void WaitForKey(const std::string& callers_key = "\r") {
    fake_.waiter.CallerTypes(callers_key);
    typed_ = door_.Input({.max_length = 1,
                          .style = {.foreground = 7},
                          .auto_enter = true,
                          .prompt_style = {.foreground = 13}});
  }
  // The sysop presses these keys while the game waits for a key.
  void SysopPressesDuringInput(std::initializer_list<std::string> keys) {
    for (const std::string& key : keys) fake_.waiter.SysopPresses(key);
    WaitForKey();
  }
  // Runs a step that ends the run (F8, time expiry); true when it did.
  template <typename Step>
  bool EndsTheRun(Step&& step) {
    try {
      step();
    } catch (const RunEnded&) {
      return true;
    }
    return false;
  }

  FakePlatform fake_;
  Door door_;
  InputResult typed_;  // the last WaitForKey's
};

}  // namespace door
