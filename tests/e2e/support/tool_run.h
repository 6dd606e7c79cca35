#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vr::e2e {

// Where a sysop tool's standard streams go: its input from a file (or /dev/null), its output
// and its error to files, which may be the same file.
struct ToolStreams {
  std::filesystem::path input = "/dev/null";
  std::filesystem::path output;
  std::filesystem::path error;
};

// Runs the program with the arguments to its end; returns its exit code (-1 when a signal
// ended it).
int RunTool(const std::string& program, const std::vector<std::string>& arguments,
            const ToolStreams& streams);

}  // namespace vr::e2e
