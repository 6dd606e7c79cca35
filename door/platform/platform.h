#pragma once

#include "door/platform/clock.h"
#include "door/platform/command_interpreter.h"
#include "door/platform/file_system.h"
#include "door/platform/device_checks.h"
#include "door/platform/local_console.h"
#include "door/platform/process_signals.h"
#include "door/platform/caller_line.h"
#include "door/platform/waiter.h"

namespace door {

// The platform under the kit: one narrow interface each. The kit owns none of them. (The
// process's identity and the random source are the sysop tools' alone, made in their mains.)
struct Platform {
  Clock& clock;
  CallerLine& line;
  LocalConsole& console;
  Waiter& waiter;
  CommandInterpreter& shell;
  FileSystem& files;
  ProcessSignals& signals;
  DeviceChecks& devices;
};

}  // namespace door
