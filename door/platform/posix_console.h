#pragma once

#include "door/platform/local_console.h"

namespace door {

// Stub: the sysop's terminal is being built.
class PosixConsole : public LocalConsole {
 public:
  std::string AttachTerminal(const std::string&) override { return "no console yet"; }
  void Detach() override {}
  bool Attached() const override { return false; }
  void Present(const ScreenGrid&) override {}
  void Invalidate() override {}
  std::optional<std::string> ReadKey() override { return std::nullopt; }
  void FlushKeys() override {}
  std::optional<TimePoint> PendingKeyDeadline() const override { return std::nullopt; }
  int WaitDescriptor() const override { return -1; }
  void Pump() override {}
  void Suspend() override {}
  void Resume() override {}
};

}  // namespace door
