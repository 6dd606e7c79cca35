/*
 * Models the sysop's terminal: while detached it shows nothing and hands out no keys, but keys
 * pressed meanwhile stay queued until it is attached or flushed.
 */
#include "door/platform/fake_console.h"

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
  if (!attached_ || keys_.empty()) return std::nullopt;
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void FakeConsole::FlushKeys() { keys_.clear(); }

}  // namespace door
