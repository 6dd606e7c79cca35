#pragma once

// The door kit as a door program sees it: the caller-facing operations and the small value
// types they take. A door holds a Face& and never the kit object itself, so nothing here
// pulls in the platform, the screen's parser or the drop-file readers.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ratio>
#include <string>
#include <string_view>
#include <vector>

#include "door/call_info.h"
#include "door/environment.h"
#include "door/failure.h"
#include "door/keys_face.h"
#include "door/kit_texts.h"
#include "door/wall_time.h"
#include "door/window_face.h"

namespace door {

class FileSystem;

// A colour pair in the PC's numbering (foreground 0-15, background 0-7), and blinking.
struct Style {
  int foreground = 7;
  int background = 0;
  bool blink = false;
};

// Where text goes: row 1-23 and column 1-80 of the caller's screen; 0 keeps the cursor's.
struct Place {
  int row = 0;
  int column = 0;
};

// How Print shows its text.
struct PrintOptions {
  bool beep = false;      // the caller's terminal beeps after the text
  bool new_line = false;  // a line end follows the text
  bool centre = false;    // the text is centred on its row (when it fits in 80 columns)
  bool upper_case = false;
  bool lower_case = false;
  // Highlights: text between two of @ ^ | { } ~ ` shows in that code's bright colour, made
  // dark by a * before it and blinking by a %.
  bool markup = false;
  // Colour codes (door/pipe_codes.h): |00-|23, |[yellow], |[on blue], || for "|". A door may
  // turn them on for every print and prompt (SetPipeCodes).
  bool pipe_codes = false;
};

// Whether the caller sees what is typed.
enum class Echo { kShown, kHidden };

// One line (or key) to read from the caller and the sysop.
struct InputRequest {
  int max_length = 0;                // 0: no limit but the kit's longest text
  std::chrono::seconds time_out{0};  // 0: none; the input gives up a whole second after it
  Style style;                       // of the typed characters
  bool auto_enter = false;           // a full field ends the input without Enter
  std::string_view prompt;           // shown first, with markup
  Style prompt_style;
  Place place;                       // of the prompt, and so of the field
  Echo echo = Echo::kShown;
  // The only keys the input takes, as typed (letter case counts); empty: every key. Any other
  // key, Enter among them, is refused as a key past a full field is.
  std::string_view keys;
};

// How an input ended.
enum class InputEnd {
  kEntered,    // Enter, or a full field with auto-Enter: `text` is what was typed
  kTimedOut,   // the request's time-out passed
  kChatEnded,  // the sysop ended a chat (Esc) or the sysop's terminal went away
  kCallEnded,  // the call is ending (a hang-up or an ending signal) and nobody is left to type
};

struct InputResult {
  InputEnd end = InputEnd::kEntered;
  std::string text;  // what was typed; empty unless the input was entered
};

// How a run ends. With the farewell, a remote caller is thanked and told the BBS reloads.
enum class Ending { kFarewell, kQuiet };

// Whose keys not yet read are dropped.
enum class InputSource { kBoth, kCaller, kLocal };

// The unit of the kit's pauses: 18 ticks of the PC's 18.2-per-second timer, about 0.989 s.
using PauseUnits = std::chrono::duration<int64_t, std::ratio<18 * 54925, 1000000>>;

// The two halves of a colour's SGR sequence, for a door that lays out its own coloured text.
struct SgrParts {
  std::string prefix;  // ESC "[a;3f;"
  std::string suffix;  // "4bm"
};

// The size of the caller's screen, in rows and columns; 0 where it is not known.
struct ScreenSize {
  int rows = 0;
  int columns = 0;
  bool operator==(const ScreenSize&) const = default;
};

// How a display file is shown (Face::ShowFile).
struct DisplayOptions {
  bool paging = true;  // a "more" prompt after each page of the caller's screen
  // The prompt, with colour codes; Enter, Space or Y shows the next page, N, Q or Esc stops,
  // C shows the rest without stopping.
  std::string_view more_prompt = "|03-- More -- |15Enter|03 next page, |15C|03 no more stops, |15N|03 stop ";
};
enum class DisplayEnd {
  kShown,      // the whole file
  kStopped,    // the caller stopped it at a "more" prompt
  kNotFound,   // no such file (or it could not be read)
  kCallEnded,  // the call is ending
};

// The kit's operations for a door program. The ones that do not return (Exit, ErrorStop,
// StopRun) end the run, which the kit's Run catches.
class Face {
 public:
  virtual ~Face() = default;

  // --- The call.
  // The facts of the call, as the drop file and start-up gave them.
  virtual const CallInfo& Call() const = 0;
  // The program's name and version, for the farewell, the status line and start-up notices;
  // set before Start.
  virtual void SetProduct(std::string name, std::string version) = 0;
  // The door's own error log and its lines' prefix; set before Start.
  virtual void SetErrorLog(ErrorLogName log) = 0;
  // The prompts, the time-out texts and the inactivity limit the kit uses on the door's behalf.
  virtual void SetTexts(KitTexts texts) = 0;
  virtual const KitTexts& Texts() const = 0;
  // A NAME=VALUE line of the configuration file after its four (names in any letter case, the
  // value trimmed); nullopt when there is none.
  virtual std::optional<std::string> Setting(std::string_view name) const = 0;
  // Reads the command line, the configuration file and the drop file, and opens the line.
  virtual void Start(const std::vector<std::string>& arguments, const Environment& environment) = 0;
  // Names the program's own start-up step ("SETUP.DAT"): a failure before StartupDone tells
  // the caller and the standard error stream which step failed.
  virtual void StartupStep(std::string subject, std::string failed = "could not be read") = 0;
  virtual void StartupDone() = 0;
  // Asks the caller's terminal whether it knows ANSI; the answer is Call().AnsiGraphics.
  virtual void DetectAnsi() = 0;
  // Colour for the rest of the run, whatever the drop file said (and back again).
  virtual void SetColour(bool on) = 0;
  // The sysop's date and time of day.
  virtual WallTime WallClock() = 0;
  // The files of the machine (or a test's), for the program's own data.
  virtual FileSystem& Files() = 0;

  // --- Output.
  virtual void Print(std::string_view text, Style style = {}, Place place = {},
                     PrintOptions options = {}) = 0;
  // Clears rows 1-23 (the background of a colour 0-31) and homes the cursor.
  virtual void ClearScreen(int colour = 0) = 0;
  virtual SgrParts ColourSequence(int foreground, int background) const = 0;
  // Writes on the local screen alone (for the sysop), at a row and column.
  virtual void LocalWrite(int row, int column, std::string_view text, uint8_t attribute) = 0;
  // The local screen's cursor row.
  virtual int LocalCursorRow() const = 0;

  // --- Input and pauses.
  virtual InputResult Input(const InputRequest& request) = 0;
  // The pause prompts between screens; the second's result is "E" (or "e") to leave.
  virtual InputResult PressEnter() = 0;
  virtual InputResult PressEnterOrExit() = 0;
  virtual void FlushInput(InputSource source) = 0;
  // A wait, shown to the caller as is; a hang-up ends it early.
  virtual void Pause(PauseUnits length) = 0;

  // --- The end of the call.
  // Receives a run-time failure's code and location; must end the run (normally through
  // ErrorStop). Start installs the kit's own.
  using FailureHandler = std::function<void(int code, int location)>;
  virtual void SetFailureHandler(FailureHandler handler) = 0;
  // A failure that does not end the run (a bulletin copy, say); the ending logs every one.
  virtual void SetPendingError(int code, int location) = 0;
  // The program's exit code when the run ends, however it ends (0 unless set).
  virtual void SetExitCode(int code) = 0;
  // Ends the run: the farewell when asked, the drop file back to the BBS.
  [[noreturn]] void Exit(Ending ending) {
    EndCall(ending);
    std::abort();  // an ending always unwinds to the kit's Run
  }
  // Ends the run on a failure: the error screen and the error log.
  [[noreturn]] void ErrorStop(int code, int location) {
    EndOnFailure(code, location);
    std::abort();
  }
  // Ends the run at once: nothing more is shown and the drop file is not written back.
  [[noreturn]] void StopRun() {
    EndAtOnce();
    std::abort();
  }
  // Ends the run on the door's own failure, said in words: the caller is told "NAME could not
  // go on: TEXT. The sysop has been told." (or "could not start" before StartupDone), the
  // error log gets the failure's line and TEXT under it, the standard error stream one line.
  // TEXT names what failed (a file, a step); never a password.
  [[noreturn]] void FailureStop(std::string text, int code = kDoorFailureCode, int location = 0) {
    EndOnDoorFailure(std::move(text), code, location);
    std::abort();
  }

 protected:
  // The endings behind Exit, ErrorStop and StopRun; none of them returns. (A virtual call is
  // not known not to return, so the face's own operations say it.)
  virtual void EndCall(Ending ending) = 0;
  virtual void EndOnFailure(int code, int location) = 0;
  virtual void EndAtOnce() = 0;
  virtual void EndOnDoorFailure(std::string text, int code, int location) = 0;

  // The operations for a door's own screens, keys and files (door/keys_face.h and the rest).
  // They come after the endings so that a door built before them keeps its table of calls.
 public:
  // --- The caller's screen size. The kit writes in rows 1-23 and columns 1-80 unless the door
  // sets its own size.
  // What the call knows of the caller's screen: the rows from the drop file's page length, or
  // both from the terminal once DetectScreenSize has asked it.
  virtual ScreenSize CallerScreenSize() const = 0;
  // Asks an ANSI caller's terminal for its size (its cursor's place after a move to the far
  // corner, then the cursor back); gives CallerScreenSize.
  virtual ScreenSize DetectScreenSize() = 0;
  // The door writes in rows 1-rows and columns 1-columns from now on, places are clamped to
  // them, and a line end on the bottom row scrolls the caller's screen once. 0 takes the
  // caller's (24 rows, 80 columns when unknown). Fewer rows than the caller's terminal has
  // keep the rows below still (a scroll region).
  virtual void SetScreenSize(ScreenSize size) = 0;
  virtual ScreenSize ScreenSizeInUse() const = 0;

  // --- Keys one at a time (door/keys_face.h). A sequence's bytes are read as one key; the
  // caller's keys and the sysop's typed ones come alike, the sysop's other keys keep their
  // console meaning. No time-out when `time_out` is 0.
  virtual KeyRead ReadKey(std::chrono::milliseconds time_out = {}) = 0;
  // Whether a key is waiting now; never waits.
  virtual bool KeyWaiting() = 0;

  // --- Colour codes in every print and prompt of the door's (PrintOptions::pipe_codes).
  virtual void SetPipeCodes(bool on) = 0;

  // --- Display files (door/display_file.h). NAME without an extension shows NAME.ANS to an
  // ANSI caller, else NAME.ASC (either in capitals or small letters); a name with one is that
  // file.
  virtual DisplayEnd ShowFile(std::string_view name, DisplayOptions options = {}) = 0;

  // --- Boxes and windows (door/window_face.h), the cursor and the line's end.
  // A frame in a line style, cleared inside, the title centred in its top line.
  virtual void DrawBox(Area area, BoxLines lines, Style style = {}, std::string_view title = {}) = 0;
  // A part of the caller's screen (within rows 1-23, columns 1-80) as the kit's copy holds it,
  // and the same put back on the caller's screen and the local one; the cursor stays.
  virtual SavedWindow SaveWindow(Area area) const = 0;
  virtual void RestoreWindow(const SavedWindow& saved) = 0;
  // Clears from a place (0: the cursor's) to the end of its line, in a background.
  virtual void ClearToEndOfLine(Place place = {}, int background = 0) = 0;
  // Where the next text goes.
  virtual Place CursorPosition() const = 0;
  // For a caller without ANSI, a place below or right of the cursor is reached by line ends
  // and blanks (and one above or left of it by a new line), so texts never run together.
  virtual void SetPlainPlaces(bool on) = 0;

  // --- The sysop.
  // Pages the sysop for up to `length`: the caller sees "Paging the sysop" and a dot a second,
  // the sysop's screen the reason and the bell. True when the sysop answered: a key typed at
  // the local keyboard, or F10, whose chat then runs. The caller's Esc gives up.
  virtual bool PageSysop(std::string_view reason,
                         std::chrono::seconds length = std::chrono::seconds(20)) = 0;
  // A chat with the sysop, started by the door as F10 starts one; the sysop's Esc ends it and
  // the caller's screen is put back.
  virtual void Chat() = 0;
  // The door's own sysop key, by its local key code (scan code x 256: F1 0x3B00, F2 0x3C00,
  // F6 0x4000, Alt-A 0x1E00, ...); it takes over the kit's meaning of the key. An empty
  // action gives the key back to the kit.
  virtual void SetSysopKey(int key_code, std::function<void()> action) = 0;
  // The door's activity log: each LogActivity appends "YYYY-MM-DD HH:MM:SS node N NAME: TEXT"
  // (the sysop's time, the node, the caller's name) to the file the door names. Nothing is
  // logged until it names one; a line that cannot be written is counted, never fatal.
  virtual void SetActivityLog(std::string path) = 0;
  virtual void LogActivity(std::string_view text) = 0;
};

}  // namespace door
