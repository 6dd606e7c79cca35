/*
 * Does the reading, checking, writing and finding of files for the drop-file formats. Line files
 * are read whole, checked by ReadWholeLines and cut up by SplitLines, then joined again by
 * WriteLineFile; binary records are read and written in place at an offset. The path helpers all
 * end in FindIgnoringCase, which bridges DOS names and a file system that tells letter case apart.
 * Failures are thrown with the location the caller passed in, except for an ambiguous name, which
 * has its own.
 */
#include "door/dropfiles/drop_file_io.h"

#include <algorithm>
#include <memory>

#include "door/dropfiles/text_fields.h"
#include "door/error_codes.h"
#include "door/kit_locations.h"
#include "door/file_failure.h"
#include "door/run_end.h"

namespace door::dropfiles {
namespace {

// Far beyond any drop file or PCBOARD.DAT (a few kilobytes). A bigger file is refused
// rather than read cut short, since the writer would then hand the BBS back the cut copy.
constexpr size_t kMaxFileBytes = 1024 * 1024;

// The caller owns the open file, which is closed when the pointer goes out of scope.
std::unique_ptr<OpenFile> OpenAt(FileSystem& files, const std::filesystem::path& path,
                                 OpenFor access, int location) {
  OpenOptions options;
  options.access = access;
  std::unique_ptr<OpenFile> file;
  CheckFile(files.Open(path, options, &file), location);
  return file;
}

}  // namespace

std::string ReadWholeFile(FileSystem& files, const std::filesystem::path& path, int location) {
  WholeFile whole = files.ReadWholeFile(path, kMaxFileBytes);
  CheckFile(whole.status, location);
  // The size is named in the message only when it is above zero; otherwise the text just says too
  // large.
  if (whole.cut_short) {
    throw RuntimeFailure(kErrOverflow, location,
                         path.string() + " is " +
                             (whole.size > 0 ? std::to_string(whole.size) + " bytes"
                                             : "too large") +
                             "; the door reads " + std::to_string(kMaxFileBytes) +
                             " bytes at most and has left it as it is");
  }
  // The move is needed because a member of a local is not moved on return by itself; without it up
  // to 1 MiB would be copied.
  return std::move(whole.bytes);
}

std::vector<std::string> SplitLines(std::string_view bytes, size_t count, bool trim) {
  // A DOS program may end its text with Ctrl-Z; what follows it is not part of the file.
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  lines.reserve(count);
  // "A\r\nB" with a count of 3 gives "A", "B" and "". A last line without a line end still counts,
  // and lines past the count are dropped.
  while (lines.size() < count && !bytes.empty()) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // Only one CR goes, the one before the LF; a CR elsewhere in the line stays part of its text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(trim ? Trim(line) : std::string(line));
    bytes = end == std::string_view::npos ? std::string_view{} : bytes.substr(end + 1);
  }
  // The loop stops at count, so this can only add empty lines. Callers may then use every number
  // up to count without a size check.
  lines.resize(count);
  return lines;
}

std::vector<std::string> ReadWholeLines(std::string_view bytes, const std::filesystem::path& path,
                                        const LineNeeds& needs, int location) {
  // Always throws, so the code after each call may rely on the test before it having passed.
  const auto refuse = [&](const std::string& what) {
    throw RuntimeFailure(kErrInputPastEnd, location,
                         path.string() + " " + what + "; the door has left it as the BBS wrote it");
  };
  const auto line_of = [&](size_t at) {
    return std::to_string(std::count(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(at), '\n') + 1);
  };
  // For "A\r\nB" followed by two Ctrl-Zs this is 4, the length without them. The first Ctrl-Z is
  // then at 4, not below it, and the file passes. When nothing but Ctrl-Zs is there, npos + 1
  // wraps to 0.
  const size_t end_of_text = bytes.find_last_not_of('\x1a') + 1;  // 0 when only Ctrl-Zs
  if (const size_t ctrl_z = bytes.find('\x1a'); ctrl_z < end_of_text) {
    refuse("has a Ctrl-Z (DOS's end of file) in line " + line_of(ctrl_z) +
           ", with more of the file after it");
  }
  bytes = bytes.substr(0, end_of_text);
  if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
    refuse("has a NUL byte in line " + line_of(nul) + ": it is not a text file");
  }
  const size_t line_ends = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  // Text after the last LF is one more line: "A\nB" has one LF and two lines.
  const size_t lines = line_ends + (bytes.empty() || bytes.back() == '\n' ? 0 : 1);
  if (lines < needs.needed) {
    const std::string wanted =
        needs.needed == 1 ? "; the door needs its first line"
                          : "; the door needs its first " + std::to_string(needs.needed) + " lines";
    // The order picks the most telling message: an empty file first, then one with CRs but no LF,
    // which would otherwise be reported as a single line.
    if (bytes.empty()) refuse("is empty" + wanted);
    if (line_ends == 0 && bytes.find('\r') != std::string_view::npos) {
      refuse("ends its lines in CR alone" + wanted + ", each ended by CR LF or LF");
    }
    refuse("has " + std::to_string(lines) + (lines == 1 ? " line" : " lines") + wanted);
  }
  return SplitLines(bytes, needs.count, needs.trim);
}

void WriteLineFile(FileSystem& files, const std::filesystem::path& path,
                   const std::vector<std::string>& lines, int location) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  ReplaceFileContents(files, path, bytes, location);
}

// A file that ends early is no failure here, so the caller must check the size of what it gets.
std::string ReadBytesAt(FileSystem& files, const std::filesystem::path& path, uint64_t offset,
                        size_t size, int location) {
  const std::unique_ptr<OpenFile> file = OpenAt(files, path, OpenFor::kReading, location);
  std::string bytes;
  CheckFile(file->ReadAt(static_cast<int64_t>(offset), size, &bytes), location);
  return bytes;
}

void WriteBytesAt(FileSystem& files, const std::filesystem::path& path, uint64_t offset,
                  std::string_view bytes, int location) {
  const std::unique_ptr<OpenFile> file = OpenAt(files, path, OpenFor::kWriting, location);
  CheckFile(file->WriteAt(static_cast<int64_t>(offset), bytes), location);
  // Closing is checked as well, since some file systems report a failed write only then.
  CheckFile(file->Close(), location);
}

std::filesystem::path FindIgnoringCase(FileSystem& files, const std::filesystem::path& path) {
  // Links are not followed, so a link whose target is gone still counts as there and no other name
  // is tried in its place.
  if (PathExists(files.KindOf(path, /*follow_links=*/false))) return path;
  const std::filesystem::path folder =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  // Only the last part of the path is matched this way; the folder must already be spelled as it
  // is on disk.
  const std::string wanted = Upper(path.filename().string());
  std::vector<std::string> names;
  std::vector<std::string> matches;
  files.List(folder, &names);  // a folder that cannot be listed matches nothing
  for (const std::string& name : names) {
    if (Upper(name) == wanted) matches.push_back(name);
  }
  if (matches.empty()) return path;
  if (matches.size() > 1) {
    // Which of them the BBS meant cannot be told; reading the wrong caller's file is worse
    // than not starting.
    std::sort(matches.begin(), matches.end());
    std::string names_text;
    for (const std::string& name : matches) {
      names_text += (names_text.empty() ? "" : ", ") + name;
    }
    throw RuntimeFailure(kErrBadFileName, location::kDropFileNameAmbiguous,
                         path.string() + " is not there, and in " + folder.string() +
                             " these names differ from it only in letter case: " + names_text);
  }
  // A path given without a folder comes back without one, as door.sys and not ./door.sys.
  return path.has_parent_path() ? folder / matches.front() : std::filesystem::path(matches.front());
}

std::filesystem::path DerivedPath(FileSystem& files, const std::filesystem::path& path,
                                  size_t replace_last, std::string_view replacement) {
  std::string text = path.string();
  // Cutting 12 characters from /bbs/USERINFO.DAT leaves /bbs/ for the new name. The min keeps the
  // size from wrapping below zero when the path is shorter than that.
  text.resize(text.size() - std::min(replace_last, text.size()));
  text += replacement;
  return FindIgnoringCase(files, text);
}

std::filesystem::path PathFromDosText(FileSystem& files, std::string_view text,
                                      std::string_view where, int location) {
  const std::string trimmed = Trim(text);
  const auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  // Tested after trimming, so that blanks ahead of C: cannot hide the drive letter.
  if (trimmed.size() >= 2 && is_letter(trimmed[0]) && trimmed[1] == ':') {
    throw RuntimeFailure(kErrBadFileName, location,
                         std::string(where) + " names the DOS drive " + trimmed.substr(0, 2) +
                             ", which this system does not have");
  }
  std::string unix_text = trimmed;
  // PCB\MAIN becomes PCB/MAIN before the search, which needs the slash to tell the folder from the
  // name.
  std::replace(unix_text.begin(), unix_text.end(), '\\', '/');
  return FindIgnoringCase(files, unix_text);
}

}  // namespace door::dropfiles
