/*
 * Tells local wall time in whole system seconds.
 */
#include "door/platform/posix_clock.h"

#include <ctime>

namespace door {

// May rewrite local_, so calls must not overlap.
WallTime PosixClock::Now() { return local_.At(std::time(nullptr)); }

}  // namespace door
