/*
 * Reads a short text file into lines, and turns one such line into a drop file's path that can be
 * used on this machine. DropFilePathFromLine puts the environment's values in first and checks the
 * result afterwards, so a bad value from a variable is caught like one written in the file.
 * Failures leave as exceptions, never as a partial result.
 */
#include "door/configuration.h"

#include <array>
#include <cctype>
#include <cerrno>

#include "door/ascii_text.h"
#include "door/error_codes.h"
#include "door/kit_locations.h"
#include "door/run_end.h"
#include "door/file_failure.h"

namespace door {
namespace {

constexpr size_t kMostBytesRead = 1 << 20;

}  // namespace

std::vector<std::string> ReadTextLines(FileSystem& files, const std::filesystem::path& path,
                                       int open_location, int read_location) {
  // Only the start of a file beyond the bound is read.
  const WholeFile whole = files.ReadWholeFile(path, kMostBytesRead);
  CheckFile(whole.status, whole.failed_opening ? open_location : read_location);
  const std::string& content = whole.bytes;

  std::vector<std::string> lines;
  size_t start = 0;
  // "A\r\nB" gives "A" and "B", the last line running to the end of the content. "A\n" gives one
  // line, not a second empty one, while an empty line in the middle is kept, so line numbers hold.
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    const size_t next = end == std::string::npos ? content.size() : end + 1;
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    while (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = next;
  }
  return lines;
}

std::string ReplaceEnvironmentTokens(std::string_view text, const Environment& environment) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kTokens{{
      {"%PCBDRIVE%", "PCBDRIVE"},
      {"%PCBDIR%", "PCBDIR"},
      {"%PCBNODE%", "PCBNODE"},
      {"%WCNODEID%", "WCNODEID"},
  }};
  std::string result(text);
  for (const auto& [token, variable] : kTokens) {
    // The upper-case copy is made anew for each token, because an earlier replacement may have
    // moved the text. A value put in by one pass is searched by the later ones.
    const size_t at = Upper(result).find(token);
    if (at == std::string::npos) continue;
    result.replace(at, token.size(), Lookup(environment, variable).value_or(""));
  }
  return result;
}

std::string DropFilePathFromLine(std::string_view line, const Environment& environment,
                                 std::string_view config_name) {
  std::string path = ReplaceEnvironmentTokens(Trim(line), environment);
  const std::string where = std::string(config_name) + ", line 1: ";
  if (path.find('\0') != std::string::npos) {
    throw RuntimeFailure(kErrBadFileName, location::kConfigDropFileLine,
                         where + "the drop file's name holds a NUL byte");
  }
  // With PCBDRIVE set to C:, a line starting with %PCBDRIVE% is refused here as well.
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
    throw RuntimeFailure(kErrBadFileName, location::kConfigDropFileLine,
                         where + "\"" + path + "\" names a DOS drive; give the path on this machine");
  }
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

}  // namespace door
