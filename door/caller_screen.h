#pragma once

// The caller's screen and line: every character the door shows goes out once to the caller's
// line (as ANSI when the caller has it, gathered by the wire encoder so that only what the
// terminal lacks is sent) and once into the local screen's grid. Owns the caller's terminal
// as the kit tracks it (TerminalState: the other parts read it and change it only through
// the operations here), the encoder, its gathered output and the depth of the output
// operation running. It knows no other part: what it tells them goes up through
// CallerScreenEvents.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "door/call_info.h"
#include "door/face.h"
#include "door/platform/platform.h"
#include "door/screen/screen_grid.h"
#include "door/screen/wire_encoder.h"
#include "door/terminal_state.h"

namespace door {

// A saved local screen: 2000 cells, row by row; low byte character, high byte attribute.
using SavedScreen = std::array<uint16_t, kScreenRows * kScreenColumns>;

// A PC attribute byte from a colour pair (a foreground of 16-31 blinks), and back.
uint8_t PackAttribute(int foreground, int background);
struct Colours {
  int foreground;
  int background;
};
Colours UnpackAttribute(uint8_t attribute);

// What the caller's screen tells the parts above it. It knows no other part: the kit joins
// these to the sysop's console and the call's end when it is made.
struct CallerScreenEvents {
  // The screen was cleared: the sysop's status line is drawn again on rows 24 and 25.
  std::function<void()> cleared;
  // An output operation is complete: a lost carrier or a signal may now end the call.
  std::function<void()> output_done;
};

class CallerScreen {
 public:
  CallerScreen(Platform& platform, const CallInfo& call, TerminalState& terminal,
               ScreenGrid& screen, CallerScreenEvents events)
      : platform_(platform),
        call_(call),
        terminal_(terminal),
        screen_(screen),
        events_(std::move(events)) {}
  CallerScreen(const CallerScreen&) = delete;
  CallerScreen& operator=(const CallerScreen&) = delete;

  // The caller's terminal as the kit tracks it.
  const TerminalState& Terminal() const { return terminal_; }
  // Where the caller's cursor is taken to be from now on; nothing is sent (the next output
  // places it). Out-of-range places are clamped by the next Print.
  void PlaceCursor(int row, int column) {
    terminal_.cursor_row = static_cast<int16_t>(row);
    terminal_.cursor_column = static_cast<int16_t>(column);
  }
  void SetPipeCodes(bool on) { terminal_.pipe_codes = on; }
  void SetPlainPlaces(bool on) { terminal_.plain_places = on; }
  // The door's own size of the caller's screen: rows 1-rows, columns 1-columns, the cursor
  // kept inside them (door/caller_screen_sized.cc).
  void UseTextArea(int rows, int columns);
  // Only rows 1-rows of the caller's terminal scroll (ESC [ 1;rows r); the cursor is put back
  // where the kit has it, as setting the region homes it.
  void SetScrollRegion(int rows);

  void Print(std::string_view text, Style style = {}, Place place = {}, PrintOptions options = {});
  SgrParts ColourSequence(int foreground, int background) const;
  void NewLines(int count);
  void ClearScreen(int colour);
  void ClearToEndOfLine(int row, int column, int background);
  void DrawBigText(std::string_view text, std::string_view fill, int row, int column,
                   uint8_t attribute);
  // Writes text to the local screen alone, at a position, in an attribute (status line, notices).
  void LocalWrite(int row, int column, std::string_view text, uint8_t attribute);
  // Writes text on the local screen alone, at a position (0: where the cursor is).
  void LocalPrint(int row, int column, std::string_view text, uint8_t attribute);
  void LocalBeep();
  void ShowBigError(std::string_view message, int row, int column, uint8_t attribute);
  void LocalBackspace(int16_t& row, int16_t& column);
  // Rubs out the cell before the cursor in a field's own colours, on the caller's screen and
  // the local one; the cursor goes back onto that cell.
  void RubOut(Style field);
  // Output to the caller is gathered; this sends it, with the cursor where the door has it.
  // The kit flushes whenever it waits (for a key, a pause, the shell) and when the call ends;
  // the local screen is presented with it.
  void FlushOutput();
  // Something the kit cannot follow may have written to the caller's terminal: the next
  // cursor move and colour go out in full.
  void ForgetCallerTerminal() { wire_.Forget(); }
  // A scroll region the door's size set is cleared (the whole terminal scrolls again), the
  // cursor put back where the kit has it; nothing is sent when none is set.
  void ResetScrollRegion();
  // Sends bytes to the caller when LocalMode is 0; the carrier event follows at the next step.
  void SendToCaller(std::string_view bytes);
  // Draws the grid on the sysop's terminal when one is attached and the display is on.
  void PresentLocal();
  // After the status line or help: rows 1-23 are the window again, white on black, and the
  // visible cursor is back where the caller's cursor is.
  void RestoreTextWindow();
  // Bytes as a file holds them (text, line ends, the file's own ANSI sequences) to the caller
  // and the local screen alike; the tracked cursor then follows the local screen's. `placed`:
  // they start at the tracked cursor (the first piece of a file), not where the last ended.
  void ShowRaw(std::string_view bytes, bool placed = false);
  void SaveLocalScreen(SavedScreen& buffer) const;
  void RepaintScreen(const SavedScreen& buffer);
  // The caller's screen, spoiled by a resize or line noise, painted again whole from the grid
  // (which holds what she should see), with the cursor back where it was.
  void RedrawForCaller();

 private:
  // Runs one output operation; when the outermost one completes, pending events are delivered
  // (never in the middle of an operation). The local screen is presented with the flush.
  template <typename Body>
  void AsOutput(Body&& body) {
    ++output_depth_;
    try {
      body();
    } catch (...) {
      --output_depth_;
      throw;
    }
    if (--output_depth_ == 0) {
      events_.output_done();
    }
  }
  // The local copy for a door that set its own screen size (door/caller_screen_sized.cc):
  // the grid mirrors the caller's rows 1-23 and columns 1-80, and a line end scrolls it when
  // the caller's terminal scrolls.
  void MirrorSized(const std::string& output, const std::string& plain, int foreground,
                   int background);
  void MirrorLineEnd();
  void ForgetRowsBelow();
  // How a caller without ANSI gets from `from` to the tracked cursor: line ends and blanks.
  std::string PlainPlace(Place from) const;
  // Print of a text with colour codes: one Print for each run of one colour (door/pipe_codes.cc).
  void PrintPipeCoded(std::string_view text, Style style, Place place, PrintOptions options);
  // The SGR sequence of a colour pair, blinking as Print makes it blink.
  std::string ColourForm(int foreground, int background, bool blink) const;

  Platform& platform_;
  const CallInfo& call_;
  TerminalState& terminal_;
  ScreenGrid& screen_;
  CallerScreenEvents events_;
  int output_depth_ = 0;
  WireEncoder wire_;      // what the caller's terminal already shows, so only the rest is sent
  std::string wire_out_;  // the encoder's output for one send, kept to save allocations
  // A door's rows below the grid's 23 (columns 1-80, in the text's own colours), so that a
  // scroll of the caller's screen brings their text up into the grid.
  std::vector<std::array<Cell, kScreenColumns>> below_;
};

}  // namespace door
