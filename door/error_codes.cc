#include "door/error_codes.h"

#include "door/run_end.h"

// Stub: the error table is being built.
namespace door {
std::string_view ErrorText(int) { return "Undefined error"; }
int ErrorCodeFromErrno(int) { return kErrDeviceIo; }
void ThrowSystemFailure(int error_number, int location, std::string_view detail) {
  throw RuntimeFailure(ErrorCodeFromErrno(error_number), location, std::string(detail));
}
}  // namespace door
