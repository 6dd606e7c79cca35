/*
 * Converts between drop file text and the numbers, flags and times of a CallInfo. ParseNumber
 * reports both the number written and the value that fits the field; NumberLine and MinutesLine
 * use the difference to recognise an oversized count when writing. HoldInWidth sets the limits
 * both directions share.
 */
#include "door/dropfiles/text_fields.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace door::dropfiles {

int64_t HoldInWidth(int64_t value, Width width) {
  int64_t low = 0, high = 0;
  // k8 is unsigned while k16 and k32 are signed: -5 in k8 gives 0, and 40000 in k16 gives 32767.
  switch (width) {
    case Width::k8:
      low = 0;
      high = 255;
      break;
    case Width::k16:
      low = std::numeric_limits<int16_t>::min();
      high = std::numeric_limits<int16_t>::max();
      break;
    case Width::k32:
      low = std::numeric_limits<int32_t>::min();
      high = std::numeric_limits<int32_t>::max();
      break;
  }
  return std::clamp(value, low, high);
}

ParsedNumber ParseNumber(std::string_view text, Width width) {
  // Far beyond any field: digits past this only keep the value saturated.
  constexpr int64_t kSaturated = 1'000'000'000'000'000'000;
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
    negative = text[at] == '-';
    ++at;
  }
  int64_t magnitude = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    // The test comes before the multiplication so that int64_t cannot overflow: once the magnitude
    // reaches 10^17, a further digit sets it to 10^18.
    magnitude = magnitude >= kSaturated / 10 ? kSaturated : magnitude * 10 + (text[at] - '0');
    ++at;
  }
  if (at < text.size() && text[at] == '.') {
    ++at;
    int first = -1;
    bool more = false;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      if (first < 0) {
        first = text[at] - '0';
      } else if (text[at] != '0') {
        more = true;
      }
      ++at;
    }
    // Only a 5 followed by nothing but zeros is a tie: 2.5 gives 2, 3.5 gives 4 and 2.51 gives 3.
    // The sign is applied afterwards, so -2.5 gives -2.
    const bool up = first > 5 || (first == 5 && (more || magnitude % 2 == 1));
    if (up && magnitude < kSaturated) ++magnitude;
  }
  ParsedNumber result;
  result.value = negative ? -magnitude : magnitude;
  result.held = HoldInWidth(result.value, width);
  result.overflowed = result.held != result.value;
  return result;
}

int16_t Number16(std::string_view text) {
  return static_cast<int16_t>(ParseNumber(text, Width::k16).held);
}

int32_t Number32(std::string_view text) {
  return static_cast<int32_t>(ParseNumber(text, Width::k32).held);
}

std::string FormatNumber(int64_t value) {
  std::string digits = std::to_string(value);
  return value < 0 ? digits : " " + digits;
}

std::string NumberLine(int64_t value, std::string_view read_text, Width width) {
  const ParsedNumber read = ParseNumber(read_text, width);
  // If 70000 was read into 16 bits and the value is still 32767, the door did not change it, and
  // writing 32767 would lose the real count.
  if (read.overflowed && value == read.held) return std::string(read_text);
  return FormatNumber(HoldInWidth(value, width));
}

std::string KeptNumberLine(std::string_view read_text, Width width) {
  // Passing the held value makes the overflow test in NumberLine succeed. A number that fits is
  // reformatted, so "007" becomes " 7".
  return NumberLine(ParseNumber(read_text, width).held, read_text, width);
}

std::string MinutesLine(const CallInfo& call, std::string_view read_text) {
  const ParsedNumber read = ParseNumber(read_text, Width::k16);
  if (read.overflowed && call.MinutesLeft > 0) {
    // With 99999 read, 32767 allowed and 32757 left, ten minutes were used and 99989 goes back.
    // MinutesAllowed must still be the value read.
    const int64_t minutes = read.value + (int64_t{call.MinutesLeft} - call.MinutesAllowed);
    if (minutes == read.value) return std::string(read_text);
    return FormatNumber(std::max<int64_t>(minutes, 0));
  }
  return FormatNumber(HoldInWidth(std::max(call.MinutesLeft, 0), Width::k16));
}

bool YesFlag(std::string_view text) { return text == "Y"; }

std::string YesNo(bool flag) { return flag ? "Y" : "N"; }

int32_t MinuteOfDayFromText(std::string_view hh_mm) {
  // 14:15 gives 855. 9:05 gives 545, because parsing "9:" stops at the colon.
  const std::string_view hours = hh_mm.substr(0, std::min<size_t>(2, hh_mm.size()));
  const std::string_view minutes = hh_mm.size() >= 2 ? hh_mm.substr(hh_mm.size() - 2) : hh_mm;
  return static_cast<int32_t>(
      HoldInWidth(int64_t{Number16(hours)} * 60 + Number16(minutes), Width::k16));
}

std::string HourMinuteText(const WallTime& now) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", now.hour % 100, now.minute % 100);
  return text;
}

// Without a clock the time is a default WallTime, not a failure.
WallTime NowOf(Clock* clock) { return clock != nullptr ? clock->Now() : WallTime{}; }

void LogonNow(CallInfo& call, const WallTime& now) {
  call.LogonTime = HourMinuteText(now);
  call.LogonMinute = MinuteOfDayFromText(call.LogonTime);
}

void ApplyPortRule(CallInfo& call) {
  const std::string_view text = call.PortText;
  // A text of three characters or fewer has no number and gives 0, which counts as local.
  const int64_t port = ParseNumber(text.size() > 3 ? text.substr(3) : "", Width::k16).held;
  if (port < 1 || port > 15) {
    call.PortNumber = 0;
    call.LocalMode = true;
    call.SpeedText = "LOCAL";
  } else {
    // A valid port leaves LocalMode and SpeedText as they were.
    call.PortNumber = static_cast<int16_t>(port);
  }
}

}  // namespace door::dropfiles
