#include "door/dropfiles/drop_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "door/descriptor_io.h"
#include "door/dropfiles/text_fields.h"
#include "door/error_codes.h"
#include "door/error_locations.h"
#include "door/plain_file.h"
#include "door/run_end.h"
#include "door/unique_fd.h"

namespace door::dropfiles {
namespace {

// Far beyond any drop file or PCBOARD.DAT (a few kilobytes). A bigger file is refused
// rather than read cut short, since the writer would then hand the BBS back the cut copy.
constexpr size_t kMaxFileBytes = 1024 * 1024;

[[noreturn]] void Fail(int location, const std::filesystem::path& path) {
  ThrowSystemFailure(errno, location, path.string());
}

// Throws for a failed step's errno; 0 passes.
void Check(int error, int location, const std::filesystem::path& path) {
  if (error != 0) ThrowSystemFailure(error, location, path.string());
}

}  // namespace

std::string ReadWholeFile(const std::filesystem::path& path, int location) {
  UniqueFd fd = OpenPlainFile(path, O_RDONLY, location);
  std::string bytes;
  Check(ReadToEnd(fd.Get(), &bytes, kMaxFileBytes + 1), location, path);
  if (bytes.size() > kMaxFileBytes) {
    struct stat status {};
    const long long size =
        ::fstat(fd.Get(), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
    throw RuntimeFailure(kErrOverflow, location,
                         path.string() + " is " +
                             (size > 0 ? std::to_string(size) + " bytes" : "too large") +
                             "; the door reads " + std::to_string(kMaxFileBytes) +
                             " bytes at most and has left it as it is");
  }
  return bytes;
}

std::vector<std::string> SplitLines(std::string_view bytes, size_t count, bool trim) {
  // A DOS program may end its text with Ctrl-Z; what follows it is not part of the file.
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  lines.reserve(count);
  while (lines.size() < count && !bytes.empty()) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(trim ? Trim(line) : std::string(line));
    bytes = end == std::string_view::npos ? std::string_view{} : bytes.substr(end + 1);
  }
  lines.resize(count);
  return lines;
}

void WriteLineFile(const std::filesystem::path& path, const std::vector<std::string>& lines,
                   int location) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  ReplaceFileContents(path, bytes, location);
}

std::string ReadBytesAt(const std::filesystem::path& path, uint64_t offset, size_t size,
                        int location) {
  UniqueFd fd = OpenPlainFile(path, O_RDONLY, location);
  std::string bytes(size, '\0');
  size_t have = 0;
  Check(ReadFullyAt(fd.Get(), bytes.data(), size, static_cast<off_t>(offset), &have), location,
        path);
  bytes.resize(have);
  return bytes;
}

void WriteBytesAt(const std::filesystem::path& path, uint64_t offset, std::string_view bytes,
                  int location) {
  UniqueFd fd = OpenPlainFile(path, O_WRONLY, location);
  Check(WriteAllAt(fd.Get(), bytes, static_cast<off_t>(offset)), location, path);
  if (fd.Close() != 0) Fail(location, path);
}

std::filesystem::path FindIgnoringCase(const std::filesystem::path& path) {
  struct stat found {};
  if (::lstat(path.c_str(), &found) == 0) return path;
  const std::filesystem::path folder =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const std::string wanted = Upper(path.filename().string());
  std::error_code error;
  std::vector<std::string> matches;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (Upper(name) == wanted) matches.push_back(name);
  }
  if (matches.empty()) return path;
  if (matches.size() > 1) {
    // Which of them the BBS meant cannot be told; reading the wrong caller's file is worse
    // than not starting.
    std::sort(matches.begin(), matches.end());
    std::string names;
    for (const std::string& name : matches) names += (names.empty() ? "" : ", ") + name;
    throw RuntimeFailure(kErrBadFileName, location::kDropFileNameAmbiguous,
                         path.string() + " is not there, and in " + folder.string() +
                             " these names differ from it only in letter case: " + names);
  }
  return path.has_parent_path() ? folder / matches.front() : std::filesystem::path(matches.front());
}

std::filesystem::path DerivedPath(const std::filesystem::path& path, size_t replace_last,
                                  std::string_view replacement) {
  std::string text = path.string();
  text.resize(text.size() - std::min(replace_last, text.size()));
  text += replacement;
  return FindIgnoringCase(text);
}

std::filesystem::path PathFromDosText(std::string_view text, std::string_view where,
                                      int location) {
  const std::string trimmed = Trim(text);
  const auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (trimmed.size() >= 2 && is_letter(trimmed[0]) && trimmed[1] == ':') {
    throw RuntimeFailure(kErrBadFileName, location,
                         std::string(where) + " names the DOS drive " + trimmed.substr(0, 2) +
                             ", which this system does not have");
  }
  std::string unix_text = trimmed;
  std::replace(unix_text.begin(), unix_text.end(), '\\', '/');
  return FindIgnoringCase(unix_text);
}

}  // namespace door::dropfiles
