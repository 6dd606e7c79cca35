#pragma once

#include <termios.h>

#include <array>
#include <string>

#include "door/platform/clock.h"
#include "door/platform/local_console.h"
#include "door/platform/terminal_keys.h"
#include "door/screen/screen_grid.h"

namespace door {

// The sysop's real terminal: the one the door runs in (a local start) or a terminal device the
// sysop named. While attached it is in raw mode, and it is given back as it was found on
// Detach, in the destructor, at exit and on a fatal signal. The local screen is drawn at its
// top left: CP437 as UTF-8, PC colours as SGR, only the cells that changed since the last
// Present. The descriptor is the console's own (opened afresh, close-on-exec, non-blocking),
// never one the door was given, so the caller's line can never be read as the sysop's keys.
class PosixConsole : public LocalConsole {
 public:
  explicit PosixConsole(Clock& clock) : clock_(clock) {}
  ~PosixConsole() override;
  PosixConsole(const PosixConsole&) = delete;
  PosixConsole& operator=(const PosixConsole&) = delete;

  std::string AttachTerminal(const std::string& device) override;
  void Detach() override;
  bool Attached() const override { return fd_ >= 0; }
  void Present(const ScreenGrid& grid) override;
  void Invalidate() override {
    drawn_valid_ = false;
    notice_.clear();
  }
  std::optional<TerminalSize> Size() const override;
  void ShowNotice(const std::string& text) override;
  std::optional<std::string> ReadKey() override;
  void FlushKeys() override;
  std::optional<TimePoint> PendingKeyDeadline() const override { return keys_.Deadline(); }
  bool HasPendingKey() const override;
  int WaitDescriptor() const override { return fd_; }
  void Pump() override;
  void Suspend() override;
  void Resume() override;
  void WriteStandardError(std::string_view line) override;

  // How long Present waits for a terminal that takes no output before it gives up the frame
  // (and draws everything again next time).
  static constexpr int kWriteStallMilliseconds = 2000;

 private:
  // Opens the terminal; returns the descriptor or -1 with `error` set.
  int OpenTerminal(const std::string& device, std::string& error);
  bool EnterRawMode();
  void RestoreMode();
  // Writes all of `bytes` unless the terminal stalls or is gone.
  bool WriteAll(const std::string& bytes);
  // The terminal went away (hung up, closed): let it go quietly; the grid is kept.
  void Lose();

  Clock& clock_;
  int fd_ = -1;
  int restore_slot_ = -1;  // where the fatal-signal handler finds the mode to put back
  bool suspended_ = false;
  struct termios saved_mode_ {};
  TerminalKeyDecoder keys_;
  int columns_ = 0;  // the terminal's size when last looked at: a change means a full redraw
  int rows_ = 0;

  // What the terminal shows now, as far as the console knows.
  std::array<Cell, kScreenRows * kScreenColumns> drawn_{};
  bool drawn_valid_ = false;
  int drawn_attribute_ = -1;  // the SGR state last sent, -1 unknown
  int drawn_row_ = -1;        // where the terminal's cursor is, -1 unknown
  int drawn_column_ = -1;
  int drawn_cursor_visible_ = -1;
  // The notice the terminal shows in place of the screen, and the size it was drawn for; empty
  // while the screen is shown.
  std::string notice_;
  TerminalSize notice_size_;
};

}  // namespace door
