/*
 * Keeps both directions of a simulated line in memory. Input waits in a schedule until Pump, run
 * by the reads, sends and carrier checks, moves what the clock has reached into the receive queue.
 * Output is recorded at once, while a separate count of gathered bytes decides when Flush reports
 * a write.
 */
#include "door/platform/fake_line.h"

#include <algorithm>

namespace door {

LineOpened FakeLine::OpenLine(const OpenRequest& request) {
  last_request_ = request;
  // Only a closed line can fail to open: with open_failure set, a second OpenLine on an open line
  // still succeeds and is counted.
  if (open_failure.Failed() && !open_) return LineOpened{open_failure, 0};
  open_ = true;
  ++open_count_;
  return LineOpened{{}, request.use_fossil ? open_answer : request.irq};
}

void FakeLine::CloseLine() {
  if (!open_) return;
  Flush();
  open_ = false;
  ++close_count_;
}

void FakeLine::PurgeInput() {
  // Bytes already due are moved in first, so the purge drops them too; later ones stay scheduled.
  Pump();
  received_.clear();
}

bool FakeLine::ByteWaiting() {
  Pump();
  return !received_.empty();
}

uint8_t FakeLine::ReadByte() {
  Pump();
  if (received_.empty()) return 0;
  uint8_t byte = received_.front();
  received_.pop_front();
  return byte;
}

void FakeLine::Send(std::string_view bytes) {
  Pump();
  if (carrier_lost_) return;  // nothing reaches a caller who has hung up
  sent_.append(bytes);
  gathered_ += bytes.size();
  if (gathered_ >= kLineGatherLimit) Flush();
  if (on_send) on_send(bytes);
}

void FakeLine::Flush() {
  if (gathered_ == 0) return;
  // (A test that took the sent bytes meanwhile sees only what is left of them.)
  const size_t length = std::min(gathered_, sent_.size());
  // TakeSent leaves gathered_ alone: after 10 bytes sent and taken, then 4 more, gathered_ is 14
  // but only those 4 are reported.
  const std::string_view written = std::string_view(sent_).substr(sent_.size() - length);
  gathered_ = 0;
  ++write_count_;
  if (on_write) on_write(written);
}

bool FakeLine::CarrierGone() {
  Pump();
  return open_ && carrier_lost_;
}

void FakeLine::Pump() {
  const TimePoint now = clock_.Monotonic();
  if (now >= hang_up_at_) carrier_lost_ = true;
  // Stable, so bytes due at the same instant arrive in the order they were scheduled.
  std::stable_sort(scheduled_.begin(), scheduled_.end(),
                   [](const Scheduled& a, const Scheduled& b) { return a.when < b.when; });
  auto due = scheduled_.begin();
  while (due != scheduled_.end() && due->when <= now) {
    received_.insert(received_.end(), due->bytes.begin(), due->bytes.end());
    ++due;
  }
  scheduled_.erase(scheduled_.begin(), due);
}

void FakeLine::Receive(std::string_view bytes) {
  received_.insert(received_.end(), bytes.begin(), bytes.end());
}

void FakeLine::ReceiveAt(TimePoint when, std::string bytes) {
  scheduled_.push_back({when, std::move(bytes)});
}

std::string FakeLine::TakeSent() {
  std::string result;
  result.swap(sent_);
  return result;
}

TimePoint FakeLine::NextEventTime() const {
  TimePoint next = hang_up_at_;
  for (const auto& item : scheduled_) next = std::min(next, item.when);
  return next;
}

}  // namespace door
