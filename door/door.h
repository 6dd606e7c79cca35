#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/call_info.h"
#include "door/caller_keys.h"
#include "door/dropfiles/drop_file.h"
#include "door/environment.h"
#include "door/face.h"
#include "door/platform/platform.h"
#include "door/screen/screen_grid.h"
#include "door/screen/wire_encoder.h"
#include "door/terminal_state.h"

namespace door {

// The options the door was started with, parsed from the command line. Options are whole
// arguments in any letter case; the first other argument is the configuration file's name.
struct CommandLine {
  std::string config_path;
  bool local = false;      // LOCAL
  bool fossil = false;     // /FD: the caller is on the standard streams
  int irq = 0;             // /N, or %IRQ% with the IRQ variable
  // /SOCKET=port: the BBS listens on this loopback TCP port for the door to connect to, and
  // the caller is on that socket. 0 when not given; -1 when the port given is not 1-65535.
  int socket_port = 0;
};

// A saved local screen: 2000 cells, row by row; low byte character, high byte attribute.
using SavedScreen = std::array<uint16_t, kScreenRows * kScreenColumns>;

// The door kit. One object per run holds the call's records and drives the platform; a door
// program reaches the caller only through its Face. The operations that do not return (Exit,
// CarrierLost, ErrorStop, StopRun) throw RunEnded, which Run catches.
class Door : public Face {
 public:
  explicit Door(Platform platform);
  ~Door() override;
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  CallInfo& Call() { return call_; }
  const CallInfo& Call() const override { return call_; }
  void SetProduct(std::string name, std::string version) override;
  void SetColour(bool on) override { call_.ColourOn = on ? -1 : 0; }
  WallTime WallClock() override { return platform_.clock.Now(); }
  TerminalState& Terminal() { return terminal_; }
  const TerminalState& Terminal() const { return terminal_; }
  ScreenGrid& LocalScreen() { return screen_; }
  const ScreenGrid& LocalScreen() const { return screen_; }
  Platform& GetPlatform() { return platform_; }

  // Runs the program's body: catches the end of the run and any run-time failure (which goes
  // to the installed failure handler), restores the terminal and the line on every path, and
  // returns the exit code.
  int Run(const std::function<void()>& body);

  // The failure handler (see Face); Start installs the kit's own.
  void SetFailureHandler(FailureHandler handler) override;
  // Sends a failure to the installed handler; does not return.
  [[noreturn]] void Fail(int code, int location);

  // Start-up and ending.
  void Start(const std::vector<std::string>& arguments, const Environment& environment) override;
  [[noreturn]] void Exit(Ending ending);
  [[noreturn]] void CarrierLost();
  [[noreturn]] void ErrorStop(int code, int location);
  [[noreturn]] void StopRun();
  // A failure that does not end the run (a bulletin copy, say); Exit logs every one, in the
  // order they were set.
  void SetPendingError(int code, int location) override;
  // Ends the run with "Error reading System File!!" when no file matches the path.
  void CheckDropFile(const std::filesystem::path& path, int location);
  // While the program starts, a failure that ends it also tells the caller, in plain text on
  // whatever line can be opened, that it could not start and what failed; GATWRT.ERR gets a
  // line of detail under the usual one, and the standard error stream (which BBSes log) one
  // line saying the same. Start runs as a start-up of its own; a program checking its own
  // files afterwards names each one here ("SETUP.DAT") and ends its start-up with StartupDone.
  void StartupStep(std::string subject, std::string failed = "could not be read") override;
  void StartupDone() override { starting_ = false; }
  const CommandLine& Options() const { return options_; }
  // Where GATWRT.ERR is written: the current directory unless a test says otherwise.
  void SetLogDirectory(std::filesystem::path directory) { log_directory_ = std::move(directory); }

  // Text output.
  void Print(std::string_view text, Style style = {}, Place place = {},
             PrintOptions options = {}) override;
  SgrParts ColourSequence(int foreground, int background) const override;
  void NewLines(int count);
  void ClearScreen(int colour = 0) override;
  void ClearToEndOfLine(int row, int column, int background);
  void DrawBigText(std::string_view text, std::string_view fill, int row, int column,
                   uint8_t attribute);
  static uint8_t PackAttribute(int foreground, int background);
  struct Colours {
    int foreground;
    int background;
  };
  static Colours UnpackAttribute(uint8_t attribute);
  // Writes text to the local screen alone, at a position, in an attribute (status line, notices).
  void LocalWrite(int row, int column, std::string_view text, uint8_t attribute) override;
  int LocalCursorRow() const override { return screen_.CursorRow(); }
  // Output to the caller is gathered; this sends it, with the cursor where the door has it.
  // The kit flushes whenever it waits (for a key, a pause, the shell) and when the call ends.
  void FlushOutput();
  // Something the kit cannot follow may have written to the caller's terminal: the next
  // cursor move and colour go out in full.
  void ForgetCallerTerminal() { wire_.Forget(); }

  // Input.
  // Reads a line or a key; the kit's own copy of the text is Terminal().InputText.
  InputResult Input(const InputRequest& request) override;
  void CheckTimeLimits();
  static int KeyCodeOf(std::string_view text);
  void Pause(PauseUnits length) override;
  void FlushInput(InputSource source) override;
  void LocalBackspace(int16_t& row, int16_t& column);

  // Terminal detection and prompts.
  void DetectAnsi() override;
  InputResult PressEnter() override;
  InputResult PressEnterOrExit() override;

  // Time accounting: MinutesUsed (monotonic), MinutesOnline and MinutesLeft.
  void UpdateTimeFields();
  // Starts counting the call's time now (Start): the monotonic start and StartMinute.
  void StartTimeAccounting();
  // True when the caller's time is up: no seconds left where the drop file gave seconds,
  // else fewer than 2 minutes left.
  bool TimeExpired();

  // Sysop console.
  void DrawStatusLine();
  void ToggleSysopHelp();
  void HandleSysopKey(int key_code);
  // F9: turns the drawing on the sysop's terminal off or on; the grid keeps every write.
  void ToggleLocalDisplay();
  void SysopShell();
  void SysopChat();
  void SaveLocalScreen(SavedScreen& buffer) const;
  void RepaintScreen(const SavedScreen& buffer);

  // Attaches the sysop's terminal named by DOOR_CONSOLE for a remote call, when it is set.
  // Returns an empty text, or why no terminal was attached (the device is the caller's line,
  // or it could not be opened) for the error log; the call goes on either way.
  std::string AttachSysopConsole(const Environment& environment);

  // Delivers a lost carrier or an ending signal between two steps of the kit or the game.
  // Nothing is delivered once the call is ending, so an ending never re-enters itself.
  void DeliverEvents();
  // The carrier watch (Start arms it once the line is open; the line refresh disarms it
  // around the reopen).
  void SetCarrierWatch(bool armed) { carrier_watch_armed_ = armed; }
  // What Start opened the caller's line with; the line refresh reopens with the same.
  void SetLineRequest(const OpenRequest& request) { line_request_ = request; }

 private:
  void EndCall(Ending ending) override { Exit(ending); }
  void EndOnFailure(int code, int location) override { ErrorStop(code, location); }
  void EndAtOnce() override { StopRun(); }

  // Sends bytes to the caller when LocalMode is 0; the carrier event follows at the next step.
  void SendToCaller(std::string_view bytes);
  // Draws the grid on the sysop's terminal when one is attached and the display is on.
  void PresentLocal();
  // After the status line or help: rows 1-23 are the window again, white on black, and the
  // visible cursor is back where the caller's cursor is.
  void RestoreTextWindow();

  // Start-up and ending (startup.cc, ending.cc, run.cc, local_pause.cc).
  void InstallKitFailureHandler();
  void ReadConfiguration(const Environment& environment);
  void ChooseAndReadDropFile(const Environment& environment);
  void LocalStart();
  void OpenLine(const Environment& environment);
  void Farewell();
  void WriteDropFileBack();
  // The start-up failure's notice for the caller, sent once; opens a line for it when none
  // is open yet and one can be, and gives up quietly when none can.
  void TellCallerStartFailed(int code);
  // The line the notice can go out on before Start opened the caller's line; nullopt when
  // there is none to be had (a local start, a direct port without DOOR_COMn).
  std::optional<OpenRequest> NoticeLineRequest() const;
  std::string StartupFailureSentence(int code) const;
  void ShowBigError(std::string_view message, int row, int column, uint8_t attribute);
  // Writes text on the local screen alone, at a position (0: where the cursor is).
  void LocalPrint(int row, int column, std::string_view text, uint8_t attribute);
  void LocalBeep();
  // Waits, without busy polling; a key at the local keyboard ends the wait early.
  void PauseForLocalKey(Duration length);
  // Runs one output operation; when the outermost one completes, the local screen is
  // presented and pending events are delivered (never in the middle of an operation).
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
      PresentLocal();
      DeliverEvents();
    }
  }
  // The SGR sequence of a colour pair, blinking as Print makes it blink.
  std::string ColourForm(int foreground, int background, bool blink) const;
  // One pass of Input's echo and word wrap, and its rub-out; see input.cc.
  struct InputLine;
  void EchoCharacter(InputLine& line, char character);
  void RubOut(InputLine& line);
  // A key the field has no room for: one beep for a burst of them, not one each.
  void RefuseKey(InputLine& line);
  // Reads the caller's bytes until one completes a key or none is waiting (a bounded
  // number), taking them as arrived at `now`; true when a byte was read. The key, if any,
  // waits in caller_keys_.
  bool ReadCallerBytes(TimePoint now);
  // Drops the caller's keys and bytes not yet read (a half-read sequence stays known).
  void PurgeCallerInput();
  // The line refresh of CheckTimeLimits.
  void RefreshLine();
  // The deadline Input's wait must wake by: the next check any time limit needs.
  TimePoint NextInputDeadline(TimePoint input_deadline);
  // True when a 30-second mark of the wall clock has passed since UpdateTimeFields last ran;
  // and the monotonic instant of the next mark, for the input's wait.
  bool TimeFieldsDue();
  TimePoint NextThirtySecondMark();
  // Where the caller's time is counted in seconds: the seconds left now, and the instant
  // they run out (TimePoint::max() otherwise).
  int64_t SecondsLeftNow();
  TimePoint TimeRunsOut();

  Platform platform_;
  CallInfo call_;
  TerminalState terminal_;
  ScreenGrid screen_;
  CommandLine options_;
  FailureHandler failure_handler_;
  std::unique_ptr<DropFileFormat> drop_file_;
  std::filesystem::path log_directory_ = ".";
  struct PendingError {
    int code;
    int location;
  };
  std::vector<PendingError> pending_errors_;  // failures that did not end the run, in order
  std::vector<std::string> config_lines_;  // the configuration file, as read
  std::string failure_detail_;     // shown under the error text (a file name); never a password
  Environment environment_;        // as Start was given it
  bool starting_ = false;          // the program is starting: see StartupStep
  std::string startup_subject_;    // what is being started or read ("the drop file")
  std::string startup_failed_;     // what is said of it when it fails ("could not be read")
  bool caller_told_ = false;       // the start-up notice has gone out
  bool line_opened_ = false;       // Start opened the caller's line
  bool in_door_init_ = false;      // Start is running
  std::string standard_error_line_;  // written to the standard error stream as the run ends
  bool ending_ = false;              // Exit, CarrierLost or ErrorStop is running
  bool stopping_ = false;          // ErrorStop is running: a failure now just ends the run
  bool handling_failure_ = false;  // the failure handler is running: a failure in it ends here
  bool carrier_watch_armed_ = false;
  TimePoint start_time_{};         // monotonic time Start ran: MinutesUsed counts from it
  TimePoint last_status_mark_{};   // the last 30-second mark the status line was drawn for
  int64_t time_fields_mark_ = -1;  // the wall clock's 30-second mark UpdateTimeFields last ran in
  OpenRequest line_request_{};
  int output_depth_ = 0;
  CallerKeyDecoder caller_keys_;  // the caller's bytes as keys, across inputs
  WireEncoder wire_;      // what the caller's terminal already shows, so only the rest is sent
  std::string wire_out_;  // the encoder's output for one send, kept to save allocations
};

}  // namespace door
