/*
 * Drives one input through a drop-file format on the real file system: the path picks the format,
 * the bytes go to disk, and one call record is filled by the read and handed to the write.
 * Exceptions other than the two caught here reach the caller.
 */
#include "tests/support/drop_file_round_trip.h"

#include "door/ascii_text.h"
#include "door/dropfiles/drop_file.h"
#include "door/dropfiles/drop_file_io.h"
#include "door/dropfiles/text_fields.h"
#include "door/file_failure.h"
#include "door/platform/posix_file_system.h"
#include "door/run_end.h"

namespace door::test {

bool ReadAndWriteBack(std::string_view file_name, std::string_view bytes,
                      const std::filesystem::path& folder, const Environment& environment) {
  const std::filesystem::path path = folder / std::string(file_name);
  auto format = SelectDropFileFormat(Upper(path.string()));
  if (format == nullptr) return false;
  try {
    PosixFileSystem files;
    ReplaceFileContents(files, path, bytes, 0);
    CallInfo call;
    format->Read(path, call, DropFileContext{nullptr, environment, files});
    // An allowance of 30 becomes 29 left; 0 or less becomes 0.
    call.MinutesLeft = call.MinutesAllowed > 0 ? call.MinutesAllowed - 1 : 0;
    format->Write(call);
    return true;
  } catch (const RuntimeFailure&) {
    return false;
  } catch (const RunEnded&) {
    return false;
  }
}

}  // namespace door::test
