#pragma once

#include <deque>
#include <functional>
#include <string>

#include "door/platform/fake_clock.h"
#include "door/platform/fake_console.h"
#include "door/platform/fake_line.h"
#include "door/platform/waiter.h"

namespace door {

// The waiter for tests: instead of sleeping it moves the fake clock to the next scheduled
// event or the deadline. A script of "typed when the kit waits" steps stands for a person who
// reads the screen and then types: each step is delivered only when the kit blocks for input,
// so a flush of pending input before a prompt does not eat it.
//
// A wait that could never end (no deadline, nothing scripted, nothing due on the line) is a
// fault of the test or of the code under it, which would otherwise hang until the test
// runner's time limit: it is reported at once, naming the wait, and the process stops.
class FakeWaiter : public Waiter {
 public:
  FakeWaiter(FakeClock& clock, FakeLine& line, FakeConsole& console)
      : clock_(clock), line_(line), console_(console) {}

  WakeReason WaitUntil(TimePoint deadline, bool wake_on_input,
                       WaitSite where = WaitSite::current()) override;
  bool SignalPending() override { return signal_pending_; }

  // The caller types these bytes the next time the kit waits for input.
  void CallerTypes(std::string bytes);
  // The sysop presses this key (one byte, or "\0" + scan code) the next time the kit waits.
  void SysopPresses(std::string key);
  // Runs an action (advance the clock, change a file, hang up) the next time the kit waits.
  void WhenWaiting(std::function<void()> action);

  void RaiseSignal() { signal_pending_ = true; }
  bool ScriptDone() const { return script_.empty(); }
  int WaitCount() const { return wait_count_; }

  // Told what a wait that could never end was ("wait 3, for input, from door/prompts.cc:52
  // in ..., with no deadline ..."); the wait then ends as on a hang-up. Unset, the message
  // goes to the standard error stream and the process aborts.
  std::function<void(const std::string& stalled)> on_stall;

  // How long a person takes to type one step; keeps the clock moving as in a real call.
  Duration typing_time = std::chrono::milliseconds(200);

 private:
  WakeReason Stalled(bool wake_on_input, const WaitSite& where);

  struct Step {
    enum class Kind { kCaller, kSysop, kAction } kind;
    std::string bytes;
    std::function<void()> action;
  };
  FakeClock& clock_;
  FakeLine& line_;
  FakeConsole& console_;
  std::deque<Step> script_;
  bool signal_pending_ = false;
  int wait_count_ = 0;
};

}  // namespace door
