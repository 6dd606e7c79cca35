#include "door/error_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "door/descriptor_io.h"
#include "door/error_codes.h"
#include "door/error_locations.h"
#include "door/unique_fd.h"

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

std::string FormatErrorLogLine(ErrorLogForm form, int code, int location, const WallTime& when) {
  std::string line = "Gatewright: ERROR # ";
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

void AppendErrorLog(const std::filesystem::path& directory, std::string_view line) {
  const std::filesystem::path path = directory / std::string(kErrorLogName);
  // O_APPEND puts every line at the end even when other nodes append at the same time.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  if (fd.Get() < 0) ThrowSystemFailure(errno, location::kErrorLogAppend, path.string());
  if (const int error = WriteAll(fd.Get(), line); error != 0) {
    ThrowSystemFailure(error, location::kErrorLogAppend, path.string());
  }
  if (fd.Close() != 0 && errno != EINTR) {
    ThrowSystemFailure(errno, location::kErrorLogAppend, path.string());
  }
}

}  // namespace door
