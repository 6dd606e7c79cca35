// What a start-up failure tells the caller, and the line it is told on.
#include "door/ascii_text.h"
#include "door/error_codes.h"
#include "door/line_choice.h"
#include "door/run_end.h"
#include "door/startup_notice.h"

namespace door {
namespace {

constexpr size_t kNoticeColumns = 79;

}  // namespace

LineFacts CallerLineFacts(const CommandLine& options, const CallInfo& call,
                          DeviceChecks& devices, bool fossil) {
  LineFacts facts{.socket_port = options.socket_port,
                  .fossil = fossil,
                  .bbs_kind = call.BbsKind,
                  .comm_type = call.CommType,
                  .handle = call.LineHandle,
                  .port = call.PortNumber};
  if (call.BbsKind == kBbsDoor32Sys) facts.handle_kind = devices.Probe(call.LineHandle);
  return facts;
}

void StartupNotice::BeginStart(const Environment& environment) {
  environment_ = environment;
  starting_ = true;
  in_start_ = true;
}

void StartupNotice::Step(std::string subject, std::string failed) {
  starting_ = true;
  subject_ = std::move(subject);
  failed_ = std::move(failed);
}

std::string StartupNotice::StartupFailureSentence(int code) const {
  const std::string product = call_.ProductName.empty() ? "The door" : call_.ProductName;
  return product + " could not start: " + subject_ + " " +
         (code == kErrFileNotFound ? std::string("was not found") : failed_);
}

std::optional<OpenRequest> StartupNotice::NoticeLineRequest() const {
  if (options_.local) return std::nullopt;
  const LineFacts facts = CallerLineFacts(options_, call_, platform_.devices, options_.fossil);
  try {
    const LineChoice choice = ChooseCallerLine(facts, environment_);
    switch (choice.kind) {
      case LineChoice::Kind::kLocal:
      case LineChoice::Kind::kNoDevice:
        return std::nullopt;
      case LineChoice::Kind::kDevice:
        // A direct port only when the sysop named its device; no serial port is guessed.
        if (call_.PortNumber < 1) return std::nullopt;
        return choice.request;
      default:
        return choice.request;
    }
  } catch (const RuntimeFailure&) {
    return std::nullopt;
  }
}

std::string StartupNotice::DoorFailureSentence(std::string_view text, bool starting) const {
  const std::string product = call_.ProductName.empty() ? "The door" : call_.ProductName;
  return product + (starting ? " could not start: " : " could not go on: ") + std::string(text);
}

void StartupNotice::TellCallerStartFailed(int code) { TellCaller(StartupFailureSentence(code)); }

void StartupNotice::TellCaller(std::string_view sentence) {
  if (caller_told_ || options_.local) return;
  caller_told_ = true;
  // Plain text: whether the caller's terminal knows ANSI is not known yet. Within 79 columns,
  // so that no terminal of 80 wraps it inside a word or scrolls at the last column.
  const std::string notice =
      "\r\n" + WrapAtBlanks(std::string(sentence) + ". The sysop has been told.",
                            kNoticeColumns, "\r\n");
  // Once Start is done, a remote call's line is open and a local call has no caller.
  if (!line_opened_ && !in_start_ && call_.LocalMode) return;
  if (!line_opened_ && in_start_) {
    const std::optional<OpenRequest> request = NoticeLineRequest();
    if (!request) return;
    // No line to be had: the sysop's screen, the error log and the standard error still say it.
    if (platform_.line.OpenLine(*request).status.Failed()) return;
    line_opened_ = true;
  }
  platform_.line.Send(notice);
}

}  // namespace door
