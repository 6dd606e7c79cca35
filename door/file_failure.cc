/*
 * Turns a failed file status into an exception carrying the caller's location.
 */
#include "door/file_failure.h"

#include "door/run_end.h"

namespace door {

void ThrowFileFailure(const FileStatus& status, int location) {
  throw RuntimeFailure(status.code, location, status.detail);
}

}  // namespace door
