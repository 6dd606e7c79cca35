#pragma once

// The call's time: minutes spent in the door from the monotonic clock (so neither midnight nor
// a clock set back changes them), minutes online and the minutes the caller has left; the
// limits that end a call (the keyboard's inactivity, the caller's time) and when an idle
// line is refreshed; and the kit's pauses. Owns the call's monotonic start and the last
// 30-second mark the time fields were computed in. It knows no other part: what it needs
// before a wait goes up through CallTimeEvents.

#include <cstdint>
#include <functional>

#include "door/call_record.h"
#include "door/kit_texts.h"
#include "door/face.h"
#include "door/platform/platform.h"

namespace door {

// What the call's time asks of the parts above it before it waits.
struct CallTimeEvents {
  // The caller's gathered output goes out, and the local screen is drawn with it (before
  // every wait).
  std::function<void()> send_output;
};

class CallTime {
 public:
  CallTime(Platform& platform, CallRecord& record, CallTimeEvents events)
      : platform_(platform), record_(record), call_(record.Info()), events_(std::move(events)) {}
  CallTime(const CallTime&) = delete;
  CallTime& operator=(const CallTime&) = delete;

  // Time accounting: MinutesUsed (monotonic), MinutesOnline and MinutesLeft.
  void UpdateTimeFields();
  // Starts counting the call's time now (start-up): the monotonic start and StartMinute.
  void StartTimeAccounting();
  // The monotonic instant the call's time counts from.
  TimePoint StartTime() const { return start_time_; }
  // True when the caller's time is up: no seconds left where the drop file gave seconds,
  // else fewer than 2 minutes left.
  bool TimeExpired();
  // True when a 30-second mark of the wall clock has passed since UpdateTimeFields last ran;
  // and the monotonic instant of the next mark, for the input's wait.
  bool TimeFieldsDue();
  TimePoint NextThirtySecondMark();
  // Where the caller's time is counted in seconds: the seconds left now, and the instant
  // they run out (TimePoint::max() otherwise).
  int64_t SecondsLeftNow();
  TimePoint TimeRunsOut();

  // The door's texts and limits (Door gives its own before anything runs).
  void UseTexts(const KitTexts& texts) { texts_ = &texts; }
  const KitTexts& Texts() const { return *texts_; }
  // A caller idle for longer than this many seconds is timed out.
  int64_t InactivityLimitSeconds() const { return texts_->inactivity_limit.count(); }
  // Where the notice of a limit that ends the call is shown, on a cleared screen, and how long
  // it is left there to be read before the farewell.
  static constexpr int kLimitNoticeRow = 10;
  static constexpr PauseUnits kLimitNoticeShown{5};
  // The idle seconds in which the line is refreshed (so the input's wait wakes for them).
  static bool InRefreshWindow(int64_t idle);

  // A wait, shown to the caller and the sysop as is (the output goes out and the local screen
  // is drawn first); wakes early on a hang-up or a signal.
  void Pause(PauseUnits length);
  // Waits, without busy polling, the output sent and the local screen drawn first; a key at
  // the local keyboard ends the wait early.
  void PauseForLocalKey(Duration length);

 private:
  Platform& platform_;
  CallRecord& record_;
  const CallInfo& call_;
  CallTimeEvents events_;
  TimePoint start_time_{};         // monotonic time start-up ran: MinutesUsed counts from it
  int64_t time_fields_mark_ = -1;  // the wall clock's 30-second mark UpdateTimeFields last ran in
  const KitTexts* texts_ = nullptr;
};

}  // namespace door
