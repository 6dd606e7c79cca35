#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "door/call_info.h"
#include "door/environment.h"
#include "door/platform/clock.h"
#include "door/platform/file_system.h"

namespace door {

// What a reader needs from the kit besides the path.
struct DropFileContext {
  // Ends the run with "Error reading System File!!" when no file matches the path.
  std::function<void(const std::filesystem::path& path, int location)> check_exists;
  // PCBDAT names PCBoard's PCBOARD.DAT when set.
  const Environment& environment;
  // Where the drop files are read and written. Not owned; the format keeps it for Write.
  FileSystem& files;
  // The wall clock: readers take the logon time or today's date from it where a drop file
  // lacks them, and USERS.SYS's writer stamps the time of day. Not owned; the format keeps it
  // for Write, so it must outlive the format. When null, midnight of 01-01-1980 is used.
  Clock* clock = nullptr;
  // Beeps, shows a notice on the local screen, waits and ends the run; does not return.
  // Used for "Error reading PCBOARD.SYS". When unset, the reader throws RuntimeFailure with
  // the notice as its detail instead.
  std::function<void(std::string_view notice)> end_with_notice;
};

// One drop-file format: its reader and its writer side by side. The reader keeps every line
// or byte it does not interpret, so that the writer puts the file back as the BBS wrote it
// with only the door's changes. Failures throw RuntimeFailure; a PCBOARD.SYS with an empty
// connect speed ends the run silently by throwing RunEnded(0) from Read.
class DropFileFormat {
 public:
  virtual ~DropFileFormat() = default;
  virtual BbsKindCode Kind() const = 0;
  // Sets BbsKind, checks the file exists (context.check_exists), and fills the call.
  // `path` is the drop file's path as the sysop wrote it (tokens replaced, letter case kept).
  // GTUSER.BBS: Start sets PortNumber and NodeNumber from the configuration file's lines
  // 5 and 6 before calling Read, which keeps them.
  virtual void Read(const std::filesystem::path& path, CallInfo& call,
                    const DropFileContext& context) = 0;
  // Writes the file back with the call's minutes left and the sysop's changes. Does nothing
  // for the formats that are never written back (GTUSER.BBS, DOOR32.SYS).
  virtual void Write(const CallInfo& call) = 0;
};

// The format chosen by the end of the upper-cased drop-file path, or nullptr when none matches.
std::unique_ptr<DropFileFormat> SelectDropFileFormat(std::string_view upper_case_path);

}  // namespace door
