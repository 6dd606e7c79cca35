#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "door/platform/clock.h"
#include "door/platform/local_console.h"
#include "door/screen/screen_grid.h"

namespace door {

// The sysop's terminal for tests: keys arrive when a test says, Present keeps a copy of what a
// real terminal would show.
class FakeConsole : public LocalConsole {
 public:
  explicit FakeConsole(bool attached = false) : attached_(attached) {}

  std::string AttachTerminal(const std::string& device) override {
    attached_device = device;
    attached_ = attach_error.empty();
    return attach_error;
  }
  void Detach() override { attached_ = false; }
  bool Attached() const override { return attached_; }
  std::string attached_device;  // the device the kit last asked for
  std::string attach_error;     // what AttachTerminal answers; empty for success
  void Present(const ScreenGrid& grid) override;
  void Invalidate() override { ++invalidate_count_; }
  std::optional<TerminalSize> Size() const override {
    if (!attached_) return std::nullopt;
    return size_;
  }
  void ShowNotice(const std::string& text) override;
  std::optional<std::string> ReadKey() override;
  void FlushKeys() override;
  std::optional<TimePoint> PendingKeyDeadline() const override { return std::nullopt; }
  int WaitDescriptor() const override { return -1; }
  void Pump() override {}  // keys arrive only when a test presses them
  void Suspend() override { ++suspend_count_; suspended_ = true; }
  void Resume() override { ++resume_count_; suspended_ = false; }
  void WriteStandardError(std::string_view line) override { standard_error.append(line); }
  std::string standard_error;  // everything written to the standard error stream

  // A key waiting now: one byte, or "\0" plus a scan code for an extended key.
  void Press(std::string key) { keys_.push_back(std::move(key)); }
  static std::string Extended(uint8_t scan_code) { return std::string(1, '\0') + char(scan_code); }

  void SetAttached(bool attached) { attached_ = attached; }
  // The sysop resizes the terminal; the waiter wakes an input that waits, as SIGWINCH does.
  void Resize(int columns, int rows) {
    size_ = {columns, rows};
    resized_ = true;
  }
  bool TakeResize() { return std::exchange(resized_, false); }
  bool HasPendingKey() const override { return !keys_.empty(); }

  // What the sysop's terminal shows: the grid as last presented, unless a notice was shown
  // after it.
  const std::optional<ScreenGrid>& Shown() const { return shown_; }
  const std::optional<std::string>& Notice() const { return notice_; }
  int PresentCount() const { return present_count_; }
  int SuspendCount() const { return suspend_count_; }
  int ResumeCount() const { return resume_count_; }
  int InvalidateCount() const { return invalidate_count_; }
  bool Suspended() const { return suspended_; }

 private:
  bool attached_;
  std::deque<std::string> keys_;
  std::optional<ScreenGrid> shown_;
  std::optional<std::string> notice_;
  TerminalSize size_{kScreenColumns, kScreenRows};
  bool resized_ = false;
  int present_count_ = 0, suspend_count_ = 0, resume_count_ = 0, invalidate_count_ = 0;
  bool suspended_ = false;
};

}  // namespace door
