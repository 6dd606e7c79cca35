#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "door/platform/clock.h"
#include "door/platform/file_system.h"

namespace door {

// The kit's error log: one line per failure, appended, never truncated, CR LF. These are the
// names a door gets unless it names its own (ErrorLogName's defaults, door/kit_texts.h).
inline constexpr std::string_view kErrorLogName = "GATWRT.ERR";
inline constexpr std::string_view kErrorLogPrefix = "Gatewright:";

// ErrorStop writes " in Line " before the location; Exit, logging a failure that did not
// end the run, writes " AT LINE ".
enum class ErrorLogForm { kErrorStop, kDoorExit };

// One log line, CR LF included: "Gatewright: ERROR #  53  in Line 30  ON 12-23-2026 AT 14:05:09".
// Each number has its sign place (blank or "-") in front and one blank after.
std::string FormatErrorLogLine(ErrorLogForm form, int code, int location, const WallTime& when,
                               std::string_view prefix = kErrorLogPrefix);

// The line of detail that follows a start-up failure's line: indented by four blanks, CR LF.
std::string FormatErrorLogDetail(std::string_view detail);

// Appends the line to the log (GATWRT.ERR unless named) in the directory, creating the file
// when there is none. Throws RuntimeFailure (location kErrorLogAppend) when it cannot.
void AppendErrorLog(FileSystem& files, const std::filesystem::path& directory,
                    std::string_view line, std::string_view file_name = kErrorLogName);

}  // namespace door
