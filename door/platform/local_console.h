#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "door/platform/clock.h"

namespace door {

class ScreenGrid;

// A terminal's size in character cells.
struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// Whether a terminal of this size holds the whole local screen (80 x 25).
bool HoldsLocalScreen(TerminalSize size);

// What the sysop is told about a terminal too small for the local screen: "<name> has 70
// columns and 20 rows; the local screen needs at least 80 x 25."
std::string TooSmallText(const std::string& name, TerminalSize size);

// The sysop's terminal: shows the local screen's grid and delivers the sysop's keys.
// Without an attached terminal the grid is still kept by the kit; nothing is drawn and no key
// is read. The console is never the caller's line.
class LocalConsole {
 public:
  virtual ~LocalConsole() = default;
  // Attaches a terminal: the empty name means the terminal the door runs in (a local start),
  // otherwise a terminal device the sysop named. Returns an empty text on success, or a clear
  // message for the local screen and the error log.
  virtual std::string AttachTerminal(const std::string& device) = 0;
  // Gives the terminal back as it was found; the grid is kept.
  virtual void Detach() = 0;
  virtual bool Attached() const = 0;
  // Draws the cells of the grid that changed since the last call, and the cursor.
  virtual void Present(const ScreenGrid& grid) = 0;
  // Forgets what was drawn, so the next Present draws every cell (after a shell, say).
  virtual void Invalidate() = 0;
  // The terminal's size now, or nullopt when it cannot be told (no terminal attached).
  virtual std::optional<TerminalSize> Size() const = 0;
  // Shows a short message alone, from the top left and wrapped to the terminal's width, in
  // place of the screen (which does not fit the terminal). What was drawn is forgotten, so the
  // next Present draws every cell.
  virtual void ShowNotice(const std::string& text) = 0;
  // The next key as the kit's key text: one byte for a character key (Enter 13, Backspace 8,
  // Esc 27), or the byte 0 followed by the scan code for an extended key. Never blocks.
  virtual std::optional<std::string> ReadKey() = 0;
  // Drops every pending key, and any half-read key sequence.
  virtual void FlushKeys() = 0;
  // A half-read sequence resolves (a lone Esc) by this time; the waiter must wake by then.
  virtual std::optional<TimePoint> PendingKeyDeadline() const = 0;
  // True when ReadKey has a key now. Keys that arrived together are read from the terminal in
  // one go, so the descriptor is not readable while they wait: the waiter must not block then.
  virtual bool HasPendingKey() const = 0;
  // The descriptor that becomes readable when the sysop types, or -1.
  virtual int WaitDescriptor() const = 0;
  // Moves whatever the terminal sent into the key queue without blocking.
  virtual void Pump() = 0;
  // Hands the terminal back in its normal mode (for the sysop's shell) and takes it again.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Writes one line (its end included) to the program's standard error stream, which BBSes
  // log for a native door. Called once the terminal has been given back.
  virtual void WriteStandardError(std::string_view line) = 0;
};

}  // namespace door
