#include "door/platform/posix_line.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "door/error_codes.h"

namespace door {

LineOpened PosixLine::OpenLine(const OpenRequest& request) {
  if (open_) {
    // Opening again re-initialises the line: it is not released (closing a socket or a
    // terminal would hang the caller up) and what the caller typed is kept.
    if (carrier_ == &stdio_) stdio_.Reinitialise();
    return LineOpened{{}, answer_};
  }
  std::signal(SIGPIPE, SIG_IGN);
  received_.clear();
  read_at_ = 0;
  drained_ = false;
  gathered_.clear();
  lost_ = false;
  socket_name_.clear();
  socket_step_ = LineStep::kNone;
  heard_ = 0;
  first_heard_.clear();
  unusable_ = {};
  filter_telnet_ = false;
  telnet_ = TelnetFilter{};
  translate_utf8_ = request.utf8_output;
  utf8_ = Utf8Output{};
  if (request.use_fossil) {
    if (!stdio_.Open(input_, output_)) return {};  // no caller on the standard streams
    carrier_ = &stdio_;
    answer_ = kFossilSignature;
  } else {
    if (request.loopback_port > 0) {
      int connected = -1;
      if (LineStatus status = ConnectLoopback(request.loopback_port, &connected); status.Failed()) {
        return LineOpened{std::move(status), 0};
      }
      if (LineStatus status = socket_.Adopt(connected, /*owned=*/true); status.Failed()) {
        ::close(connected);
        return LineOpened{std::move(status), 0};
      }
      carrier_ = &socket_;
      filter_telnet_ = request.telnet_filter;
      socket_name_ = "the connection to the BBS's port " + std::to_string(request.loopback_port);
      socket_step_ = LineStep::kLoopback;
    } else if (request.socket_descriptor >= 0) {
      LineStatus status{kErrDeviceUnavailable, LineStep::kHandle, {}};
      LineCarrier* adopted = nullptr;
      switch (ProbeDescriptor(request.socket_descriptor)) {
        case DescriptorKind::kSocket:
          status = socket_.Adopt(request.socket_descriptor);
          adopted = &socket_;
          break;
        case DescriptorKind::kTerminal:
          status = serial_.Adopt(request.socket_descriptor, request);
          adopted = &serial_;
          break;
        default:
          break;
      }
      if (status.Failed()) return LineOpened{std::move(status), 0};
      carrier_ = adopted;
      filter_telnet_ = adopted == &socket_ && request.telnet_filter;
      socket_name_ = "the socket of handle " + std::to_string(request.socket_descriptor);
      socket_step_ = LineStep::kHandle;
    } else if (!request.device_path.empty()) {
      if (LineStatus status = serial_.Open(request.device_path, request); status.Failed()) {
        return LineOpened{std::move(status), 0};
      }
      carrier_ = &serial_;
    }
    answer_ = request.irq;
  }
  open_ = true;
  return LineOpened{{}, answer_};
}

void PosixLine::CloseLine() {
  if (!open_) return;
  Flush();  // the farewell and the last screen still reach the caller
  gathered_.clear();
  if (carrier_ != nullptr && !lost_) carrier_->Drain(kDrainBound);
  if (carrier_ != nullptr) carrier_->Close();
  carrier_ = nullptr;
  open_ = false;
  lost_ = false;
  received_.clear();
  read_at_ = 0;
  drained_ = false;
}

void PosixLine::Received(const char* bytes, size_t count) {
  std::string filtered;
  std::string_view keep(bytes, count);
  if (filter_telnet_) {
    filtered = telnet_.Filter(keep);
    keep = filtered;
  }
  // Space is reclaimed only once everything has been read, which keeps read_at_ valid without
  // shifting bytes.
  if (read_at_ > 0 && read_at_ == received_.size()) {
    received_.clear();
    read_at_ = 0;
  }
  // Only unread bytes count against the limit: with 65,000 unread, 536 of a 4,096-byte chunk are
  // kept and the rest dropped.
  const size_t room = kReceiveLimit - std::min(kReceiveLimit, received_.size() - read_at_);
  received_.append(keep.substr(0, std::min(room, keep.size())));
}

namespace {

constexpr std::string_view kHttp = "HTTP/";
// What of a web server's answer is kept for the message: its status line, at most this much.
constexpr size_t kMostStatus = 80;

bool LooksLikeHttp(std::string_view first) {
  return first.size() >= kHttp.size() && first.substr(0, kHttp.size()) == kHttp;
}

}  // namespace

bool PosixLine::HeardOnSocket(const char* bytes, size_t count) {
  if (socket_step_ == LineStep::kNone) return true;
  const bool decided = heard_ >= kHttp.size();
  heard_ += count;
  if (decided && !LooksLikeHttp(first_heard_)) return true;
  first_heard_.append(bytes, std::min(count, kMostStatus - std::min(kMostStatus, first_heard_.size())));
  if (!LooksLikeHttp(first_heard_)) return true;
  // A web server's answer is not a caller's keys. The line ends once its status line is in.
  if (first_heard_.find_first_of("\r\n") == std::string::npos && first_heard_.size() < kMostStatus) {
    return false;
  }
  NoteWebServer();
  lost_ = true;
  return false;
}

void PosixLine::NoteWebServer() {
  // "HTTP/1.1 400 Bad Request": the status line, in printable characters.
  std::string status = first_heard_.substr(0, first_heard_.find_first_of("\r\n"));
  for (char& c : status) {
    if (c < ' ' || c > '~') c = '?';
  }
  unusable_ = LineStatus{kErrDeviceUnavailable, socket_step_,
                         socket_name_ + " answered as a web server does (\"" + status +
                             "\"), not as a BBS's caller"};
}

void PosixLine::NoteLoss() {
  lost_ = true;
  if (carrier_ != &socket_ || unusable_.Failed()) return;
  if (LooksLikeHttp(first_heard_)) {
    NoteWebServer();
  } else if (heard_ == 0) {
    unusable_ = LineStatus{kErrDeviceUnavailable, socket_step_,
                           socket_name_ + " " + socket_.Loss() + " before the caller sent a byte"};
  }
}

void PosixLine::Pump() {
  drained_ = false;  // the waiter saw the descriptor readable
  ReadDescriptor();
}

void PosixLine::ReadDescriptor() {
  if (carrier_ == nullptr || lost_) return;
  char buffer[4096];
  // Bounded, so that a caller who floods the line cannot hold the door here.
  for (int chunk = 0; chunk < 64 && !lost_; ++chunk) {
    const CarrierIo io = carrier_->Read(buffer, sizeof buffer);
    if (io.count > 0 && HeardOnSocket(buffer, io.count)) Received(buffer, io.count);
    if (io.carrier_lost) NoteLoss();
    if (io.count < sizeof buffer) {
      // Bytes, and fewer than asked for: the descriptor has nothing more now.
      drained_ = io.count > 0;
      break;
    }
  }
}

void PosixLine::PurgeInput() {
  Pump();  // what has arrived by now is purged too, whatever the last read left
  received_.clear();
  read_at_ = 0;
}

bool PosixLine::ByteWaiting() {
  if (read_at_ == received_.size() && !drained_) ReadDescriptor();
  return read_at_ < received_.size();
}

uint8_t PosixLine::ReadByte() {
  if (!ByteWaiting()) return 0;
  return static_cast<uint8_t>(received_[read_at_++]);
}

void PosixLine::Send(std::string_view bytes) {
  if (carrier_ == nullptr || lost_) return;
  std::string translated;
  if (translate_utf8_) {
    translated = utf8_.Translate(bytes);
    bytes = translated;
  }
  if (filter_telnet_) {
    gathered_ += TelnetFilter::EscapeOutput(bytes);
  } else {
    gathered_.append(bytes);
  }
  if (gathered_.size() >= kLineGatherLimit) Flush();
}

void PosixLine::Flush() {
  if (carrier_ == nullptr || lost_) {
    gathered_.clear();
    return;
  }
  std::string_view bytes = gathered_;
  TimePoint give_up = clock_.Monotonic() + send_timeout_;
  while (!bytes.empty()) {
    const CarrierIo io = carrier_->Write(bytes);
    if (io.carrier_lost) {
      NoteLoss();
      break;
    }
    if (io.count > 0) {
      bytes.remove_prefix(io.count);
      give_up = clock_.Monotonic() + send_timeout_;  // the time counts while nothing goes
      continue;
    }
    if (interrupt_pending_ && interrupt_pending_()) break;  // the run is ending anyway
    const TimePoint now = clock_.Monotonic();
    if (now >= give_up) {
      lost_ = true;
      break;
    }
    pollfd watch[2] = {{carrier_->OutputDescriptor(), POLLOUT, 0},
                       {interrupt_descriptor_, POLLIN, 0}};
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(give_up - now).count() + 1;
    const int ready = ::poll(watch, interrupt_descriptor_ >= 0 ? 2 : 1,
                             static_cast<int>(std::min<long long>(wait, 60'000)));
    if (ready < 0 && errno != EINTR) {
      lost_ = true;
      break;
    }
    if (ready > 0 && (watch[1].revents & POLLIN)) break;  // an ending signal: give up the send
  }
  // What could not go out is dropped: the carrier is gone or the run is ending.
  gathered_.clear();
}

bool PosixLine::CarrierGone() {
  if (!open_ || carrier_ == nullptr) return false;
  if (!lost_ && !carrier_->CarrierDetected()) lost_ = true;
  return lost_;
}

bool PosixLine::CarriesStandardError() const {
  return open_ && carrier_ != nullptr && carrier_->Carries(STDERR_FILENO);
}

int PosixLine::WaitDescriptor() const {
  if (carrier_ == nullptr || lost_) return -1;
  return carrier_->Descriptor();
}

}  // namespace door
