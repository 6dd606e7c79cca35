#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "door/environment.h"
#include "door/platform/file_system.h"

namespace door {

// Reads a text file's lines, each ended by CR LF or LF alone (a last line may have no end),
// without the line ends. The file is opened read-only. Only its first megabyte is read: the
// files read this way are a few short lines, and a device named by mistake must not fill
// memory. A named pipe, a device or a folder is refused at open_location without waiting.
// Throws RuntimeFailure with the table's code at open_location or read_location.
std::vector<std::string> ReadTextLines(FileSystem& files, const std::filesystem::path& path,
                                       int open_location, int read_location);

// Replaces the first %PCBDRIVE%, %PCBDIR%, %PCBNODE% and %WCNODEID% (in that order, any letter
// case) by their variables as the environment holds them; an unset variable gives "".
std::string ReplaceEnvironmentTokens(std::string_view text, const Environment& environment);

// The drop-file path from the configuration file's first line (trimmed, tokens replaced):
// backslashes become directory separators. A DOS drive letter, or a NUL byte, throws
// RuntimeFailure (Bad file name) naming the configuration file and its line.
std::string DropFilePathFromLine(std::string_view line, const Environment& environment,
                                 std::string_view config_name);

}  // namespace door
