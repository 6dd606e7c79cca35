#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "door/platform/file_system.h"

// The file work under the drop-file formats. Files are opened read-only for reading and
// write-only for writing; every failure throws RuntimeFailure at the caller's location.
namespace door::dropfiles {

// The whole file. A file beyond a bound far above any drop file (1 MiB) is refused with
// "Overflow"; a named pipe, a device or a folder with "Path/File access error".
std::string ReadWholeFile(FileSystem& files, const std::filesystem::path& path, int location);

// Lines 1..count of a text whose lines end in CR LF or LF alone; a missing line is empty.
// With trim, each line loses its blanks at both ends. A Ctrl-Z ends the text, as in DOS.
std::vector<std::string> SplitLines(std::string_view bytes, size_t count, bool trim);

// What a line drop file must give before the door trusts it: its first `needed` lines whole.
struct LineNeeds {
  size_t count;   // the lines read; a missing line past `needed` is empty
  size_t needed;  // the lines the call cannot do without (the caller's time is among them)
  bool trim;
};
// The lines of a drop file the BBS wrote, read whole or not at all. Only a Ctrl-Z at the very
// end is DOS's end of file; one inside the text, a NUL byte, lines that end in CR alone or
// fewer than `needed` lines throw RuntimeFailure "Input Past End" at `location`, naming the
// file, the line and what is wrong, so that the call stops before anything is written back.
std::vector<std::string> ReadWholeLines(std::string_view bytes, const std::filesystem::path& path,
                                        const LineNeeds& needs, int location);

// Lines joined with CR LF, each one ended, then put in place whole (FileSystem::Replace):
// never left half-written.
void WriteLineFile(FileSystem& files, const std::filesystem::path& path,
                   const std::vector<std::string>& lines, int location);

// Up to `size` bytes from `offset`; fewer when the file ends first.
std::string ReadBytesAt(FileSystem& files, const std::filesystem::path& path, uint64_t offset,
                        size_t size, int location);
// Writes bytes at an offset of an existing file, which is never created or truncated.
void WriteBytesAt(FileSystem& files, const std::filesystem::path& path, uint64_t offset,
                  std::string_view bytes, int location);

// The path itself when it exists; otherwise the one entry of its folder whose name matches it
// whatever the letter case; otherwise the path unchanged (opening it then fails). Two or more
// such entries throw RuntimeFailure "Bad file name" naming them all.
std::filesystem::path FindIgnoringCase(FileSystem& files, const std::filesystem::path& path);

// The path with its last `replace_last` characters replaced (DOOR.SYS beside USERINFO.DAT),
// found whatever the letter case of the new name.
std::filesystem::path DerivedPath(FileSystem& files, const std::filesystem::path& path,
                                  size_t replace_last, std::string_view replacement);

// A path read from a file or the environment as DOS would write it: a backslash is a folder
// separator; a drive letter cannot be followed here and is a clear error naming `where`.
std::filesystem::path PathFromDosText(FileSystem& files, std::string_view text,
                                      std::string_view where, int location);

}  // namespace door::dropfiles
