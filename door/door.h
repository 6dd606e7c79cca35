#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "door/call_end.h"
#include "door/call_info.h"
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
#include "door/sysop_console.h"
#include "door/terminal_state.h"

namespace door {

// The door kit: the one object of a run. It owns the call's records (CallInfo, the caller's
// terminal as the kit tracks it, the local screen's grid), the platform, and the parts that
// work on them, each given its collaborators when it is made:
//   CallerScreen  the caller's screen and line: output, the wire encoder, gathering
//   InputLine     the input line: editing, word wrap, time-outs, the caller-key decoder
//   CallTime      the call's time: accounting, limits, the line refresh, pauses
//   SysopConsole  the sysop's console: status line, keys, chat, shell, display switch
//   CallEnd       the call's end: exit, carrier lost, error stop, pending errors, failures
//   Startup       start-up: command line, configuration, drop file, the caller's line
// A door program reaches the caller only through the Face; the rest of this class is for the
// kit's own program (main) and its tests. The operations that do not return (Exit,
// CarrierLost, ErrorStop, StopRun) throw RunEnded, which Run catches.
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
    startup_.StartupStep(std::move(subject), std::move(failed));
  }
  void StartupDone() override { startup_.StartupDone(); }
  void DetectAnsi() override { input_.DetectAnsi(); }
  void SetColour(bool on) override { call_.ColourOn = on; }
  WallTime WallClock() override { return platform_.clock.Now(); }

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
  void SetPipeCodes(bool on) override { terminal_.PipeCodes = on; }
  DisplayEnd ShowFile(std::string_view name, DisplayOptions options = {}) override {
    return display_.Show(name, options);
  }
  void DrawBox(Area area, BoxLines lines, Style style = {}, std::string_view title = {}) override;
  SavedWindow SaveWindow(Area area) const override;
  void RestoreWindow(const SavedWindow& saved) override;
  void ClearToEndOfLine(Place place = {}, int background = 0) override {
    output_.ClearToEndOfLine(place.row != 0 ? place.row : terminal_.CursorRow,
                             place.column != 0 ? place.column : terminal_.CursorColumn, background);
  }
  Place CursorPosition() const override { return {terminal_.CursorRow, terminal_.CursorColumn}; }
  void SetPlainPlaces(bool on) override { terminal_.PlainPlaces = on; }
  bool PageSysop(std::string_view reason,
                 std::chrono::seconds length = std::chrono::seconds(20)) override;
  void Chat() override { console_.SysopChat(); }
  void SetSysopKey(int key_code, std::function<void()> action) override {
    console_.SetDoorKey(key_code, std::move(action));
  }
  void SetActivityLog(std::string path) override { activity_log_ = std::move(path); }
  void LogActivity(std::string_view text) override;
  // Activity lines that could not be written.
  int ActivityLogFailures() const { return activity_log_failures_; }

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
  [[noreturn]] void Exit(Ending ending) { end_.Exit(ending); }
  [[noreturn]] void ErrorStop(int code, int location) { end_.ErrorStop(code, location); }
  [[noreturn]] void StopRun() { end_.StopRun(); }

  // --- The kit's own program and its tests.
  CallInfo& Call() { return call_; }
  TerminalState& Terminal() { return terminal_; }
  const TerminalState& Terminal() const { return terminal_; }
  ScreenGrid& LocalScreen() { return screen_; }
  const ScreenGrid& LocalScreen() const { return screen_; }
  FileSystem& Files() override { return platform_.files; }

  // Runs the program's body: catches the end of the run and any run-time failure (which goes
  // to the installed failure handler), restores the terminal and the line on every path, and
  // returns the exit code.
  int Run(const std::function<void()>& body) { return end_.Run(body); }
  // Sends a failure to the installed handler; does not return.
  [[noreturn]] void Fail(int code, int location) { end_.Fail(code, location); }
  [[noreturn]] void CarrierLost() { end_.CarrierLost(); }
  void CheckDropFile(const std::filesystem::path& path, int location) {
    startup_.CheckDropFile(path, location);
  }
  // Where the error log is written: the current directory unless a test says otherwise.
  void SetLogDirectory(std::filesystem::path directory) {
    end_.SetLogDirectory(std::move(directory));
  }

  void NewLines(int count) { output_.NewLines(count); }
  void ClearToEndOfLine(int row, int column, int background) {
    output_.ClearToEndOfLine(row, column, background);
  }
  void DrawBigText(std::string_view text, std::string_view fill, int row, int column,
                   uint8_t attribute) {
    output_.DrawBigText(text, fill, row, column, attribute);
  }
  static uint8_t PackAttribute(int foreground, int background) {
    return door::PackAttribute(foreground, background);
  }
  using Colours = door::Colours;
  static Colours UnpackAttribute(uint8_t attribute) { return door::UnpackAttribute(attribute); }
  void FlushOutput() { output_.FlushOutput(); }
  void ForgetCallerTerminal() { output_.ForgetCallerTerminal(); }
  void LocalBackspace(int16_t& row, int16_t& column) { output_.LocalBackspace(row, column); }
  void SaveLocalScreen(SavedScreen& buffer) const { output_.SaveLocalScreen(buffer); }
  void RepaintScreen(const SavedScreen& buffer) { output_.RepaintScreen(buffer); }

  static int KeyCodeOf(std::string_view text) { return InputLine::KeyCodeOf(text); }

  void CheckTimeLimits() { time_.CheckTimeLimits(); }
  void UpdateTimeFields() { time_.UpdateTimeFields(); }
  void StartTimeAccounting() { time_.StartTimeAccounting(); }
  bool TimeExpired() { return time_.TimeExpired(); }
  void SetLineRequest(const OpenRequest& request) { time_.SetLineRequest(request); }

  void DrawStatusLine() { console_.DrawStatusLine(); }
  bool ChatActive() const { return console_.ChatActive(); }
  void SetChatActive(bool active) { console_.SetChatActive(active); }
  bool HelpShown() const { return console_.HelpShown(); }
  void SkipNextLineEnd(bool skip) { input_.SkipNextLineEnd(skip); }
  bool SkipsNextLineEnd() const { return input_.SkipsNextLineEnd(); }
  void ToggleSysopHelp() { console_.ToggleSysopHelp(); }
  void HandleSysopKey(int key_code) { console_.HandleSysopKey(key_code); }
  void ToggleLocalDisplay() { console_.ToggleLocalDisplay(); }
  void SysopShell() { console_.SysopShell(); }
  void SysopChat() { console_.SysopChat(); }
  std::string AttachSysopConsole(const Environment& environment) {
    return console_.AttachSysopConsole(environment);
  }

  void DeliverEvents() { end_.DeliverEvents(); }
  void SetCarrierWatch(bool armed) { end_.SetCarrierWatch(armed); }

 private:
  void EndCall(Ending ending) override { Exit(ending); }
  void EndOnFailure(int code, int location) override { ErrorStop(code, location); }
  void EndAtOnce() override { StopRun(); }
  void EndOnDoorFailure(std::string text, int code, int location) override {
    end_.FailureStop(std::move(text), code, location);
  }

  Platform platform_;
  std::string activity_log_;  // the door's activity log; empty: none
  int activity_log_failures_ = 0;
  KitTexts texts_;  // the parts read the door's texts and limits from here
  CallInfo call_;
  TerminalState terminal_;
  ScreenGrid screen_;
  // Each part is handed the parts it calls; a part declared later is only named, not used,
  // until every part exists.
  CallerScreen output_{platform_, call_, terminal_, screen_, console_, end_};
  CallTime time_{platform_, call_, terminal_, screen_, output_, end_};
  InputLine input_{platform_, call_, terminal_, screen_, output_, time_, console_, end_};
  SysopConsole console_{platform_, call_, terminal_, screen_, output_, time_, input_, end_};
  CallEnd end_{platform_, call_, screen_, output_, time_, startup_};
  Startup startup_{platform_, call_, terminal_, screen_, output_, time_, console_, end_};
  ScreenSizing sizing_{platform_, call_, terminal_, output_, input_, end_};
  DisplayFiles display_{platform_, call_, terminal_, output_, input_, sizing_};
};

}  // namespace door
