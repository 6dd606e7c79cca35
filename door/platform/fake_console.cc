#include "door/platform/fake_console.h"

#include <algorithm>

namespace door {

void FakeConsole::Present(const ScreenGrid& grid) {
  if (!attached_) return;
  shown_ = grid;
  notice_.reset();
  ++present_count_;
}

void FakeConsole::ShowNotice(const std::string& text) {
  if (!attached_) return;
  notice_ = text;
}

std::optional<std::string> FakeConsole::ReadKey() {
  Pump();
  if (!attached_ || keys_.empty()) return std::nullopt;
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void FakeConsole::FlushKeys() {
  Pump();
  keys_.clear();
}

void FakeConsole::Pump() {
  const TimePoint now = clock_.Monotonic();
  std::stable_sort(scheduled_.begin(), scheduled_.end(),
                   [](const Scheduled& a, const Scheduled& b) { return a.when < b.when; });
  auto due = scheduled_.begin();
  while (due != scheduled_.end() && due->when <= now) {
    keys_.push_back(std::move(due->key));
    ++due;
  }
  scheduled_.erase(scheduled_.begin(), due);
}

TimePoint FakeConsole::NextEventTime() const {
  TimePoint next = TimePoint::max();
  for (const auto& item : scheduled_) next = std::min(next, item.when);
  return next;
}

}  // namespace door
