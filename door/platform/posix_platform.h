#pragma once

#include "door/platform/platform.h"
#include "door/platform/posix_clock.h"
#include "door/platform/posix_file_system.h"
#include "door/platform/posix_console.h"
#include "door/platform/posix_device_checks.h"
#include "door/platform/posix_line.h"
#include "door/platform/posix_process_signals.h"
#include "door/platform/posix_shell.h"
#include "door/platform/posix_waiter.h"

namespace door {

// The real platform of a door run on Linux, wired together for main.
struct PosixPlatform {
  PosixClock clock;
  PosixLine line{clock};
  PosixConsole console{clock};
  PosixWaiter waiter{clock, line, console};
  PosixShell shell{console};
  PosixFileSystem files;
  PosixProcessSignals signals;
  PosixDeviceChecks devices;

  // An ending signal cuts a blocked send short instead of waiting out its time-out.
  PosixPlatform() {
    line.SetSendInterrupt(waiter.SignalDescriptor(), [this] { return waiter.SignalPending(); });
    // And it ends the sysop's shell, so the call ends at once.
    shell.SetEndingSignal(waiter.SignalDescriptor());
  }

  Platform Get() { return Platform{clock, line, console, waiter, shell, files, signals, devices}; }
};

}  // namespace door
