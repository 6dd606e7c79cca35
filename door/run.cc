#include "door/door.h"

#include "door/run_end.h"

namespace door {

void Door::SetFailureHandler(FailureHandler handler) { failure_handler_ = std::move(handler); }

void Door::Fail(int code, int location) {
  if (failure_handler_) failure_handler_(code, location);
  ErrorStop(code, location);
}

int Door::Run(const std::function<void()>& body) {
  int exit_code = 0;
  try {
    try {
      body();
    } catch (const RuntimeFailure& failure) {
      Fail(failure.Code(), failure.Location());
    }
  } catch (const RunEnded& ended) {
    exit_code = ended.ExitCode();
  }
  platform_.line.SerialClose();
  return exit_code;
}

}  // namespace door
