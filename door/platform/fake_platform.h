#pragma once

#include "door/platform/fake_clock.h"
#include "door/platform/fake_file_system.h"
#include "door/platform/fake_console.h"
#include "door/platform/fake_device_checks.h"
#include "door/platform/fake_line.h"
#include "door/platform/fake_process_signals.h"
#include "door/platform/fake_shell.h"
#include "door/platform/fake_waiter.h"
#include "door/platform/platform.h"
#include "door/platform/posix_file_system.h"

namespace door {

// Every fake of the platform, wired together; a test builds one and a Door over it.
struct FakePlatform {
  FakeClock clock;
  FakeLine line{clock};
  FakeConsole console;
  FakeWaiter waiter{clock, line, console};
  FakeShell shell;
  // The files: in memory (where a test can also fill the disk, mount it read-only or fail a
  // chosen call), unless the test says it needs the machine's own (GetWithFilesOnDisk: a real
  // program or real descriptors share them).
  FakeFileSystem memory_files;
  PosixFileSystem disk_files;
  FileSystem* files = &memory_files;
  FakeProcessSignals signals;
  FakeDeviceChecks devices;
  // A test of what the system itself does (a signal that would kill the process, a real
  // terminal under two names) puts a real backend here in place of the fake.
  ProcessSignals* process_signals = &signals;
  DeviceChecks* device_checks = &devices;

  Platform Get() {
    return Platform{clock, line,   console,          waiter,
                    shell, *files, *process_signals, *device_checks};
  }
  // The same over the files in memory (as Get gives them unless told otherwise).
  Platform GetWithFilesInMemory() {
    files = &memory_files;
    return Get();
  }
  // The same over the machine's own files, for a test that needs the disk.
  Platform GetWithFilesOnDisk() {
    files = &disk_files;
    return Get();
  }
};

}  // namespace door
