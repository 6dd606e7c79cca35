#include "door/error_log.h"

#include <cstdio>

#include "door/kit_locations.h"
#include "door/file_failure.h"

namespace door {
namespace {

// A number as the log writes it: its sign place, the digits, one blank.
std::string LogNumber(int value) {
  std::string text = value < 0 ? "-" : " ";
  long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
  text += std::to_string(magnitude);
  text += ' ';
  return text;
}

std::string TwoDigits(int value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

}  // namespace

std::string FormatErrorLogLine(ErrorLogForm form, int code, int location, const WallTime& when,
                               std::string_view prefix) {
  std::string line(prefix);
  line += " ERROR # ";
  line += LogNumber(code);
  line += form == ErrorLogForm::kErrorStop ? " in Line" : " AT LINE ";
  line += LogNumber(location);
  line += " ON ";
  line += TwoDigits(when.month) + "-" + TwoDigits(when.day) + "-";
  char year[8];
  std::snprintf(year, sizeof year, "%04d", when.year);
  line += year;
  line += " AT ";
  line += TwoDigits(when.hour) + ":" + TwoDigits(when.minute) + ":" + TwoDigits(when.second);
  line += "\r\n";
  return line;
}

std::string FormatErrorLogDetail(std::string_view detail) {
  return "    " + std::string(detail) + "\r\n";
}

void AppendErrorLog(FileSystem& files, const std::filesystem::path& directory,
                    std::string_view line, std::string_view file_name) {
  // Appended, so that every line goes at the end even when other nodes log at the same time.
  CheckFile(files.Append(directory / std::string(file_name), line),
            location::kErrorLogAppend);
}

}  // namespace door
