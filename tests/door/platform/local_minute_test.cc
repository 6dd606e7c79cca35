// The clock's local time, converted once a minute, against the C library's conversion of
// every second, in zones whose offsets change by an hour, by half an hour and at a quarter
// hour, and with the clock set back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "door/platform/local_minute.h"

namespace door {
namespace {

// Runs the test in one time zone and puts the process's own back after it.
class InZone {
 public:
  explicit InZone(const char* zone) {
    if (const char* before = std::getenv("TZ")) before_ = before;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~InZone() {
    if (before_) ::setenv("TZ", before_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> before_;
};

WallTime Converted(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return WallTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec};
}

bool Same(const WallTime& a, const WallTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second;
}

// The moments in 2027 where the zone's offset changes.
std::vector<std::time_t> OffsetChanges() {
  std::vector<std::time_t> changes;
  const std::time_t start = 1798761600;  // 2027-01-01 UTC
  std::tm previous{};
  localtime_r(&start, &previous);
  for (std::time_t t = start; t < start + 365 * 86400; t += 60) {
    std::tm now{};
    localtime_r(&t, &now);
    if (now.tm_gmtoff != previous.tm_gmtoff) changes.push_back(t);
    previous = now;
  }
  return changes;
}

TEST(LocalMinute, EverySecondReadsAsTheLibraryConvertsItAcrossOffsetChanges) {
  for (const char* zone : {"CET-1CEST,M3.5.0,M10.5.0/3",              // an hour, at 2 and 3
                           "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",    // half an hour
                           "<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45"}) {
    InZone in(zone);
    const std::vector<std::time_t> changes = OffsetChanges();
    ASSERT_EQ(changes.size(), 2u) << zone;
    for (const std::time_t change : changes) {
      LocalMinute clock;
      // Every second of the two hours around the change, in order, then the same seconds
      // read with the clock set back an hour and a half each time.
      for (std::time_t t = change - 3600; t < change + 3600; ++t) {
        ASSERT_TRUE(Same(clock.At(t), Converted(t))) << zone << " at " << t;
      }
      for (std::time_t t = change - 3600; t < change + 3600; t += 7) {
        const std::time_t back = t - 5400;
        ASSERT_TRUE(Same(clock.At(t), Converted(t))) << zone << " at " << t;
        ASSERT_TRUE(Same(clock.At(back), Converted(back))) << zone << " back at " << back;
      }
    }
  }
}

TEST(LocalMinute, AMinuteIsConvertedOnceAndTheDayTurnsOver) {
  InZone in("<+0530>-5:30");
  LocalMinute clock;
  const std::time_t midnight = 1798761600 - 5 * 3600 - 1800;  // 2027-01-01 00:00 local
  const WallTime last = clock.At(midnight - 1);
  EXPECT_EQ(last.year, 2026);
  EXPECT_EQ(last.hour * 3600 + last.minute * 60 + last.second, 86399);
  const WallTime first = clock.At(midnight);
  EXPECT_TRUE(Same(first, WallTime{2027, 1, 1, 0, 0, 0}));
  EXPECT_TRUE(Same(clock.At(midnight + 59), WallTime{2027, 1, 1, 0, 0, 59}));
  EXPECT_TRUE(Same(clock.At(midnight + 60), WallTime{2027, 1, 1, 0, 1, 0}));
}

}  // namespace
}  // namespace door
