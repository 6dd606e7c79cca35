#pragma once

#include "door/door.h"

// Tests reach the kit's records and parts through here, not through the face's class: to set
// up a call (its record, the line's request, the carrier watch) and to drive or watch one part.
namespace door {

class DoorAccess {
 public:
  // A test may look into a const kit too; it never changes one through that.
  explicit DoorAccess(const Door& door) : door_(const_cast<Door&>(door)) {}

  CallInfo& Call() const { return door_.record_.ToFill(); }
  TerminalState& Terminal() const { return door_.terminal_; }
  ScreenGrid& LocalScreen() const { return door_.screen_; }
  CallerScreen& Output() const { return door_.output_; }
  CallTime& Time() const { return door_.time_; }
  CallEnd& End() const { return door_.end_; }
  InputLine& Input() const { return door_.input_; }
  SysopConsole& Console() const { return door_.console_; }
  Startup& Start() const { return door_.startup_; }
  // Activity lines that could not be written.
  int ActivityLogFailures() const { return door_.activity_log_failures_; }

 private:
  Door& door_;
};

}  // namespace door
