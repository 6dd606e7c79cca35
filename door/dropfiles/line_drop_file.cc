/*
 * Common first step of the line formats' readers: it records the BBS kind, runs the caller's
 * optional existence check, and keeps path, clock, file system and lines, since Write later
 * receives only the call.
 */
#include "door/dropfiles/line_drop_file.h"

#include "door/dropfiles/drop_file_io.h"

namespace door::dropfiles {

void LineDropFile::Load(const std::filesystem::path& path, CallInfo& call,
                        const DropFileContext& context, const Layout& layout) {
  call.BbsKind = layout.kind;
  if (context.check_exists) context.check_exists(path, layout.check_location);
  path_ = path;
  clock_ = context.clock;
  files_ = &context.files;
  const std::string bytes = ReadWholeFile(context.files, path, layout.read_location);
  lines_ = ReadWholeLines(bytes, path, {layout.line_count, layout.needed_lines, layout.trim},
                          layout.read_location);
}

}  // namespace door::dropfiles
