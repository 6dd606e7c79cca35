/*
 * Derives the wall time from a stored pair, the wall time last set in seconds and the monotonic
 * instant of that setting, plus the monotonic time gone by since. The date arithmetic only
 * converts between calendar dates and days.
 */
#include "door/platform/fake_clock.h"

namespace door {
namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
long long DaysFromCivil(int year, int month, int day) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  year -= month <= 2;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const unsigned year_of_era = static_cast<unsigned>(year - era * 400);
  const unsigned day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 1970-01-01 gives era 4 and day 135080 of it: 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<long long>(day_of_era) - 719468;
}

WallTime WallTimeFromEpochSeconds(long long seconds) {
  long long days = seconds / 86400;
  long long rest = seconds % 86400;
  // Division rounds toward zero, so second -1 gives day 0 and rest -1; this makes it 23:59:59 of
  // day -1.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned day_of_era = static_cast<unsigned>(days - era * 146097);
  const unsigned year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const unsigned mp = (5 * day_of_year + 2) / 153;
  WallTime wall;
  wall.day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
  wall.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  wall.year = static_cast<int>(static_cast<long long>(year_of_era) + era * 400 + (wall.month <= 2));
  wall.hour = static_cast<int>(rest / 3600);
  wall.minute = static_cast<int>(rest / 60 % 60);
  wall.second = static_cast<int>(rest % 60);
  return wall;
}

}  // namespace

FakeClock::FakeClock()
    : now_(TimePoint{} + std::chrono::hours(1000)), wall_base_monotonic_(now_) {
  SetWallTime(WallTime{2026, 12, 23, 14, 30, 0});
}

void FakeClock::SetWallTime(const WallTime& wall) {
  // Rebased together with the seconds, or time before the setting would count again.
  wall_base_monotonic_ = now_;
  wall_base_seconds_ = DaysFromCivil(wall.year, wall.month, wall.day) * 86400LL +
                       wall.hour * 3600LL + wall.minute * 60LL + wall.second;
}

WallTime FakeClock::Now() {
  auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now_ - wall_base_monotonic_);
  return WallTimeFromEpochSeconds(wall_base_seconds_ + elapsed.count());
}

}  // namespace door
