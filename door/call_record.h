#pragma once

// The call's record and its one owner. Start-up fills the record whole (the command line, the
// configuration, the drop file); after that every part reads it, and changes it only through
// the few operations here, each a change the call really makes: the terminal answered, the
// time counted, the sysop's keys, the line gone. The drop file is written back from it.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "door/call_info.h"

namespace door {

class CallRecord {
 public:
  CallRecord() = default;
  CallRecord(const CallRecord&) = delete;
  CallRecord& operator=(const CallRecord&) = delete;

  const CallInfo& Info() const { return info_; }
  // The record whole, for start-up to fill.
  CallInfo& ToFill() { return info_; }

  // The door's name and version, for the farewell and the notices.
  void SetProduct(std::string name, std::string version) {
    info_.ProductName = std::move(name);
    info_.ProductVersion = std::move(version);
  }
  void SetColour(bool on) { info_.ColourOn = on; }
  // The caller's terminal answered as an ANSI one (or the call is local).
  void SetAnsi() { info_.AnsiGraphics = true; }

  // The call's time as it is counted (CallTime).
  void SetStartMinute(int32_t minute) { info_.StartMinute = minute; }
  void SetTimeUsed(int32_t used, int32_t online) {
    info_.MinutesUsed = used;
    info_.MinutesOnline = online;
  }
  void SetTimeLeft(int32_t minutes) { info_.MinutesLeft = minutes; }
  void SetTimeLeftInSeconds(int32_t seconds) {
    info_.SecondsLeft = seconds;
    info_.MinutesLeft = seconds / 60;
  }

  // The sysop's keys. An adjustment or a level a drop file gave at its field's limit stays
  // there rather than wrapping.
  void AdjustTime(int32_t minutes) { Step(info_.TimeAdjust, minutes); }
  void StepSecurityLevel(int32_t by) { Step(info_.SecurityLevel, by); }
  // A chat's minutes, given back to the caller.
  void GiveBackMinutes(int32_t minutes) { info_.TimeAdjust -= minutes; }
  enum class Switch { kPrinter, kPageBell, kCallerAlarm };
  void Toggle(Switch which) {
    bool& flag = which == Switch::kPrinter    ? info_.PrinterOn
                 : which == Switch::kPageBell ? info_.PageBell
                                              : info_.CallerAlarm;
    flag = !flag;
  }
  // The next-call flag takes the letter, or goes back to blank when it had it.
  void ToggleNextFlag(const char* letter) {
    info_.SysopNextFlag = info_.SysopNextFlag == letter ? " " : letter;
  }
  // The call is drawn on the sysop's screen, or not (F9, a chat).
  void SetLocalDisplay(bool on) { info_.LocalDisplay = on; }

  // The line: reopened, it carries the caller again; lost to a failure, the call goes on
  // (and ends) on the sysop's screen alone.
  void LineCarriesCaller() { info_.LocalMode = false; }
  void LineOff() {
    info_.LocalMode = true;
    info_.LocalDisplay = true;
  }

 private:
  static void Step(int32_t& value, int32_t by) {
    const int64_t stepped = static_cast<int64_t>(value) + by;
    value = static_cast<int32_t>(std::clamp<int64_t>(stepped, INT32_MIN, INT32_MAX));
  }

  CallInfo info_;
};

}  // namespace door
