#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "door/call_end.h"
#include "door/call_info.h"
#include "door/call_record.h"
#include "door/call_time.h"
#include "door/caller_screen.h"
#include "door/display_file.h"
#include "door/environment.h"
#include "door/face.h"
#include "door/input_line.h"
#include "door/platform/platform.h"
#include "door/screen/screen_grid.h"
#include "door/screen_size.h"
#include "door/startup.h"
#include "door/startup_notice.h"
#include "door/sysop_console.h"
#include "door/terminal_state.h"

namespace door {

// The door kit: the one object of a run. It owns the call's records (CallInfo, the caller's
// terminal as the kit tracks it, the local screen's grid), the platform, and the parts that
// work on them. The parts call one another in one direction, each given only the parts below
// it when it is made; what a part tells a part above it goes up through the events the kit
// joins here (bottom first):
//   CallerScreen  the caller's screen and line: output, the wire encoder, gathering
//   CallTime      the call's time: accounting, limits, pauses
//   StartupNotice what a failed start-up tells the caller
//   CallEnd       the call's end: exit, carrier lost, error stop, pending errors, failures
//   InputLine     the input line: editing, word wrap, time-outs, the limits' checks, the keys
//   SysopConsole  the sysop's console: status line, keys, chat, shell, display switch
//   Startup       start-up: command line, configuration, drop file, the caller's line
//   ScreenSizing, DisplayFiles  what a door author builds with, on the input and the screen
// A door program reaches the caller only through the Face; beyond it the kit's own program
// (main) needs only Run. Tests reach the parts through tests/support/door_access.h.
class Door : public Face {
 public:
  explicit Door(Platform platform);
  ~Door() override;
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  // --- The face.
  const CallInfo& Call() const override { return call_; }
  void SetProduct(std::string name, std::string version) override;
  void SetErrorLog(ErrorLogName log) override { end_.SetErrorLog(std::move(log)); }
  void SetTexts(KitTexts texts) override { texts_ = std::move(texts); }
  const KitTexts& Texts() const override { return texts_; }
  std::optional<std::string> Setting(std::string_view name) const override {
    return startup_.Setting(name);
  }
  void Start(const std::vector<std::string>& arguments, const Environment& environment) override {
    startup_.Start(arguments, environment);
  }
  void StartupStep(std::string subject, std::string failed = "could not be read") override {
    notice_.Step(std::move(subject), std::move(failed));
  }
  void StartupDone() override { notice_.Done(); }
  void DetectAnsi() override { input_.DetectAnsi(); }
  void SetColour(bool on) override { record_.SetColour(on); }
  WallTime WallClock() override { return platform_.clock.Now(); }
  FileSystem& Files() override { return platform_.files; }

  void Print(std::string_view text, Style style = {}, Place place = {},
             PrintOptions options = {}) override {
    output_.Print(text, style, place, options);
  }
  void ClearScreen(int colour = 0) override { output_.ClearScreen(colour); }
  SgrParts ColourSequence(int foreground, int background) const override {
    return output_.ColourSequence(foreground, background);
  }
  void LocalWrite(int row, int column, std::string_view text, uint8_t attribute) override {
    output_.LocalWrite(row, column, text, attribute);
  }
  int LocalCursorRow() const override { return screen_.CursorRow(); }

  ScreenSize CallerScreenSize() const override { return sizing_.CallerSize(); }
  ScreenSize DetectScreenSize() override { return sizing_.Detect(); }
  void SetScreenSize(ScreenSize size) override { sizing_.Set(size); }
  ScreenSize ScreenSizeInUse() const override { return sizing_.InUse(); }
  KeyRead ReadKey(std::chrono::milliseconds time_out = {}) override {
    return input_.ReadKey(time_out);
  }
  bool KeyWaiting() override { return input_.KeyWaiting(); }
  void SetPipeCodes(bool on) override { output_.SetPipeCodes(on); }
  DisplayEnd ShowFile(std::string_view name, DisplayOptions options = {}) override {
    return display_.Show(name, options);
  }
  void DrawBox(Area area, BoxLines lines, Style style = {}, std::string_view title = {}) override;
  SavedWindow SaveWindow(Area area) const override;
  void RestoreWindow(const SavedWindow& saved) override;
  void ClearToEndOfLine(Place place = {}, int background = 0) override {
    output_.ClearToEndOfLine(place.row != 0 ? place.row : terminal_.cursor_row,
                             place.column != 0 ? place.column : terminal_.cursor_column,
                             background);
  }
  Place CursorPosition() const override { return {terminal_.cursor_row, terminal_.cursor_column}; }
  void SetPlainPlaces(bool on) override { output_.SetPlainPlaces(on); }
  bool PageSysop(std::string_view reason,
                 std::chrono::seconds length = std::chrono::seconds(20)) override;
  void Chat() override { console_.SysopChat(); }
  void SetSysopKey(int key_code, std::function<void()> action) override {
    console_.SetDoorKey(key_code, std::move(action));
  }
  void SetActivityLog(std::string path) override { activity_log_ = std::move(path); }
  void LogActivity(std::string_view text) override;

  InputResult Input(const InputRequest& request) override { return input_.Input(request); }
  InputResult PressEnter() override { return input_.PressEnter(); }
  InputResult PressEnterOrExit() override { return input_.PressEnterOrExit(); }
  void FlushInput(InputSource source) override { input_.FlushInput(source); }
  void Pause(PauseUnits length) override { time_.Pause(length); }

  void SetFailureHandler(FailureHandler handler) override {
    end_.SetFailureHandler(std::move(handler));
  }
  void SetPendingError(int code, int location) override { end_.SetPendingError(code, location); }
  void SetExitCode(int code) override { end_.SetExitCode(code); }

  // --- The kit's own program.
  // Runs the program's body: catches the end of the run and any run-time failure (which goes
  // to the installed failure handler), restores the terminal and the line on every path, and
  // returns the exit code.
  int Run(const std::function<void()>& body) { return end_.Run(body); }

 private:
  friend class DoorAccess;  // tests/support/door_access.h: the tests' way to the parts

  void EndCall(Ending ending) override { end_.Exit(ending); }
  void EndOnFailure(int code, int location) override { end_.ErrorStop(code, location); }
  void EndAtOnce() override { end_.StopRun(); }
  void EndOnDoorFailure(std::string text, int code, int location) override {
    end_.FailureStop(std::move(text), code, location);
  }

  Platform platform_;
  std::string activity_log_;  // the door's activity log; empty: none
  int activity_log_failures_ = 0;  // activity lines that could not be written
  KitTexts texts_;  // the parts read the door's texts and limits from here
  CallRecord record_;
  const CallInfo& call_ = record_.Info();
  TerminalState terminal_;
  ScreenGrid screen_;
  // Each part is handed only the parts below it; the events of a lower part reach the parts
  // above through these lambdas, which run only once every part exists.
  CallerScreen output_{platform_, call_, terminal_, screen_,
                       {.cleared = [this] { console_.DrawStatusLine(); },
                        .output_done = [this] { end_.DeliverEvents(); }}};
  CallTime time_{platform_, record_,
                 {.send_output = [this] { output_.FlushOutput(); }}};
  StartupNotice notice_{platform_, call_};
  CallEnd end_{platform_, record_, screen_, output_, time_, notice_};
  InputLine input_{platform_, record_, terminal_, screen_, output_, time_, end_,
                   {.status_due = [this] { console_.DrawStatusLine(); },
                    .sysop_key = [this](int key_code) { console_.HandleSysopKey(key_code); },
                    .chat_active = [this] { return console_.ChatActive(); }}};
  SysopConsole console_{platform_, record_, terminal_, screen_, output_, time_, input_, end_};
  Startup startup_{platform_, record_, terminal_, screen_, output_, time_,
                   input_,    console_, end_,   notice_};
  ScreenSizing sizing_{platform_, call_, terminal_, output_, input_, end_};
  DisplayFiles display_{platform_, call_, terminal_, output_, input_, sizing_};
};

}  // namespace door
