#pragma once

#include "door/platform/fake_clock.h"
#include "door/platform/fake_console.h"
#include "door/platform/fake_line.h"
#include "door/platform/fake_shell.h"
#include "door/platform/fake_waiter.h"
#include "door/platform/platform.h"

namespace door {

// Every fake of the platform, wired together; a test builds one and a Door over it.
struct FakePlatform {
  FakeClock clock;
  FakeLine line{clock};
  FakeConsole console;
  FakeWaiter waiter{clock, line, console};
  FakeShell shell;

  Platform Get() { return Platform{clock, line, console, waiter, shell}; }
};

}  // namespace door
