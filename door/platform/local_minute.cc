#include "door/platform/local_minute.h"

namespace door {

WallTime LocalMinute::At(std::time_t moment) {
  if (!known_ || moment < start_ || moment >= end_) {
    std::tm local{};
    localtime_r(&moment, &local);
    minute_ = WallTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour,        local.tm_min,     0};
    start_ = moment - local.tm_sec;
    end_ = start_ + 60;  // a leap second (second 60) is past it, and converted each time
    known_ = true;
  }
  WallTime now = minute_;
  now.second = static_cast<int>(moment - start_);
  return now;
}

}  // namespace door
