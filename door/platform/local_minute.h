#pragma once

#include <ctime>

#include "door/wall_time.h"

namespace door {

// The local time of a moment, converted by the C library once a minute rather than at every
// reading: the door reads the clock at every key (the status line shows the time, the time
// limits count by it), and the conversion walks the time zone's rules each time.
//
// Within one local minute only the seconds move. Offset changes (summer time, a zone's new
// rules) fall on whole minutes of the local clock, so a minute converted once holds for all
// its seconds; the minute after it, or a clock set back before it, is converted afresh.
class LocalMinute {
 public:
  WallTime At(std::time_t moment);

 private:
  bool known_ = false;
  std::time_t start_ = 0;  // the first second of the minute converted
  std::time_t end_ = 0;    // the first second after it
  WallTime minute_;        // its local date, hour and minute, second 0
};

}  // namespace door
