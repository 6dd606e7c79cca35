#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "door/ascii_text.h"
#include "door/call_info.h"
#include "door/platform/clock.h"

// The conventions the drop files share: trimming, numbers read from the start of a text and
// written with a blank in front, flags, times of day and the port rule.
namespace door::dropfiles {

// Trimming and letter case are the kit's own (door/ascii_text.h).
using door::Trim;
using door::TrimLeft;
using door::TrimRight;
using door::Upper;

// How wide the field a number is stored in is.
enum class Width { k8, k16, k32 };

struct ParsedNumber {
  int64_t value = 0;        // what the text says (rounded to a whole number, saturated far out)
  int64_t held = 0;         // the value held in the field: at its limit when it does not fit
  bool overflowed = false;  // value did not fit the field
};

// Reads a number from the start of a text: blanks skipped, an optional sign, decimal digits
// and an optional fraction (rounded, an exact half to the even number). No number gives 0.
ParsedNumber ParseNumber(std::string_view text, Width width);
int16_t Number16(std::string_view text);
int32_t Number32(std::string_view text);
int64_t HoldInWidth(int64_t value, Width width);

// " 5" for 5, "-5" for -5: the way every number goes back into a line drop file.
std::string FormatNumber(int64_t value);

// The line for a number field: when the file gave a number too large for the field and the
// value is still the one held at the limit, the text as read; otherwise the value (held in
// the field's width) with its blank in front.
std::string NumberLine(int64_t value, std::string_view read_text, Width width);
// A kept number goes back as the number read.
std::string KeptNumberLine(std::string_view read_text, Width width);
// The minutes-left line, where the reader took MinutesAllowed. A count too large for the
// field (a BBS's "unlimited") goes back as that count less the minutes the door used.
std::string MinutesLine(const CallInfo& call, std::string_view read_text);

// Yes for "Y", no for anything else.
bool YesFlag(std::string_view text);
// "Y" or "N".
std::string YesNo(bool flag);

// A time text HH:MM as minutes of the day: characters 1-2 × 60 + the last two characters.
int32_t MinuteOfDayFromText(std::string_view hh_mm);
std::string HourMinuteText(const WallTime& now);  // HH:MM
WallTime NowOf(Clock* clock);
// Sets LogonTime to the clock's HH:MM and LogonMinute from it.
void LogonNow(CallInfo& call, const WallTime& now);

// The port rule: PortNumber is the number after the first three characters of PortText
// (COM2: gives 2); outside 1-15 the call is local.
void ApplyPortRule(CallInfo& call);

}  // namespace door::dropfiles
