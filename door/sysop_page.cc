// The door's side of the sysop: paging, and the activity log.

#include <chrono>
#include <cstdio>
#include <string>

#include "door/door.h"
#include "door/platform/file_system.h"

namespace door {
namespace {

// Pages by beeping and printing a dot in each pass until the sysop answers, the caller gives up or
// the passes run out, borrowing F10 through the console's door keys meanwhile, and separately
// appends time-stamped lines to the activity log when a path is set.
constexpr int kKeyF10 = 0x4400;
constexpr auto kDotEvery = std::chrono::seconds(1);

}  // namespace

bool Door::PageSysop(std::string_view reason, std::chrono::seconds length) {
  bool answered = false;
  // F10 during the page is the answer, and its chat runs at once.
  console_.SetDoorKey(kKeyF10, [&] {
    answered = true;
    // Given back before the chat starts, so a second F10 inside it reaches the kit's own meaning,
    // which does nothing while a chat is active.
    console_.SetDoorKey(kKeyF10, {});
    console_.SysopChat();
  });
  std::string notice = "Paging: " + std::string(reason.substr(0, 60));
  notice.resize(kScreenColumns, ' ');
  output_.LocalWrite(kScreenRows, 1, notice, PackAttribute(15, 4));
  output_.Print("Paging the sysop", {.foreground = 14});
  // Counts passes of one dot each: a length of 30 seconds gives at most 30 dots.
  for (auto waited = std::chrono::seconds(0); waited < length && !answered; waited += kDotEvery) {
    output_.LocalBeep();
    output_.Print(".", {.foreground = 14});
    const KeyRead read = input_.ReadKey(kDotEvery);
    if (read.end == KeyEnd::kCallEnded) break;
    if (read.end != KeyEnd::kKey) continue;
    if (read.key.from_sysop) answered = true;
    if (read.key.name == KeyName::kEsc && !read.key.from_sysop) break;
  }
  console_.SetDoorKey(kKeyF10, {});
  output_.NewLines(1);
  console_.DrawStatusLine();
  return answered;
}

void Door::LogActivity(std::string_view text) {
  if (activity_log_.empty()) return;
  const WallTime now = platform_.clock.Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month,
                now.day, now.hour, now.minute, now.second);
  std::string line = std::string(stamp) + " node " + std::to_string(call_.NodeNumber) + " " +
                     call_.UserName + ": " + std::string(text) + "\n";
  // A failed append is only counted; the call goes on without the line.
  if (platform_.files.Append(activity_log_, line).Failed()) ++activity_log_failures_;
}

}  // namespace door
