#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "door/platform/clock.h"
#include "door/platform/caller_line.h"

namespace door {

// The caller's line for tests. Every byte the kit sends is kept in Sent(); bytes the caller
// sends arrive at given instants of the fake clock (or, through FakeWaiter, when the kit waits).
class FakeLine : public CallerLine {
 public:
  explicit FakeLine(Clock& clock) : clock_(clock) {}

  LineOpened OpenLine(const OpenRequest& request) override;
  void CloseLine() override;
  void PurgeInput() override;
  bool ByteWaiting() override;
  uint8_t ReadByte() override;
  void Send(std::string_view bytes) override;
  bool CarrierGone() override;
  int WaitDescriptor() const override { return -1; }
  void Pump() override;

  // The caller's bytes, waiting now.
  void Receive(std::string_view bytes);
  // The caller's bytes, arriving at a later instant.
  void ReceiveAt(TimePoint when, std::string bytes);
  // The caller hangs up now, or at an instant.
  void HangUp() { carrier_lost_ = true; }
  void HangUpAt(TimePoint when) { hang_up_at_ = when; }
  // Called with every send; a test may answer (a terminal answering ESC [6n, say).
  std::function<void(std::string_view sent)> on_send;
  // Called with every write a real line would make: what reaches the caller at that instant.
  std::function<void(std::string_view written)> on_write;

  // Every byte sent, at once (a test need not wait for a flush to see it).
  const std::string& Sent() const { return sent_; }
  // The writes a real line would have made so far: one for every flush that had bytes
  // gathered, and one whenever a page's worth was gathered.
  int WriteCount() const { return write_count_; }
  void Flush() override;
  std::string TakeSent();
  bool IsOpen() const { return open_; }
  int OpenCount() const { return open_count_; }
  int CloseCount() const { return close_count_; }
  const OpenRequest& LastOpenRequest() const { return last_request_; }
  // The status word OpenLine answers; the signature unless a test says otherwise.
  uint16_t open_answer = kFossilSignature;
  // What a failing open reports, as a real line would at that step; code 0: opens succeed.
  // A failed open leaves the line closed and is not counted.
  LineStatus open_failure;
  // What the line says once its carrier is gone: a line that was never a caller's.
  LineStatus unusable;
  LineStatus UnusableLine() const override { return carrier_lost_ ? unusable : LineStatus{}; }
  // The standard error stream is on this line (while it is open).
  bool standard_error_here = false;
  bool CarriesStandardError() const override { return open_ && standard_error_here; }

  // The earliest instant something is scheduled (for the waiter), or TimePoint::max().
  TimePoint NextEventTime() const;
  bool HasBufferedInput() const { return !received_.empty(); }

 private:
  struct Scheduled {
    TimePoint when;
    std::string bytes;
  };
  Clock& clock_;
  std::deque<uint8_t> received_;
  std::vector<Scheduled> scheduled_;
  std::string sent_;
  bool open_ = false;
  bool carrier_lost_ = false;
  TimePoint hang_up_at_ = TimePoint::max();
  int open_count_ = 0, close_count_ = 0;
  size_t gathered_ = 0;  // bytes sent since the last write
  int write_count_ = 0;
  OpenRequest last_request_;
};

}  // namespace door
