#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "door/call_info.h"
#include "door/environment.h"

namespace door {

// What a reader needs from the kit besides the path.
struct DropFileContext {
  // Ends the run with "Error reading System File!!" when no file matches the path.
  std::function<void(const std::filesystem::path& path, int location)> check_exists;
  const Environment& environment;
};

// One drop-file format: its reader and its writer side by side. The reader keeps every line
// it does not interpret, so that the writer puts the file back as the BBS wrote it with only
// the door's changes. Failures throw RuntimeFailure.
class DropFileFormat {
 public:
  virtual ~DropFileFormat() = default;
  virtual int16_t Kind() const = 0;
  // Sets BbsKind, checks the file exists (context.check_exists), and fills the call.
  virtual void Read(const std::filesystem::path& path, CallInfo& call,
                    const DropFileContext& context) = 0;
  // Writes the file back with the call's minutes left and the sysop's changes.
  virtual void Write(const CallInfo& call) = 0;
};

// The format chosen by the end of the upper-cased drop-file path, or nullptr when none matches.
// GTUSER.BBS's port and node lines come from the configuration file, so the kit passes them.
std::unique_ptr<DropFileFormat> SelectDropFileFormat(std::string_view upper_case_path);

}  // namespace door
