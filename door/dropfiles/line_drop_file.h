#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "door/dropfiles/drop_file.h"

namespace door::dropfiles {

// A drop file of text lines. The reader keeps every line as read (trimmed, except where a
// format says not), so that the writer can put back the lines the door does not interpret.
class LineDropFile : public DropFileFormat {
 public:
  // The lines as read: line n is Line(n); lines the file lacked are empty.
  const std::string& Line(size_t number) const { return lines_.at(number - 1); }

 protected:
  struct Layout {
    BbsKindCode kind;
    int check_location;  // for check_exists
    int read_location;   // for the read itself
    size_t line_count;
    size_t needed_lines;  // fewer, and the file is refused (ReadWholeLines)
    bool trim = true;
  };
  // Sets BbsKind, checks the file exists, reads its lines and remembers where it is.
  void Load(const std::filesystem::path& path, CallInfo& call, const DropFileContext& context,
            const Layout& layout);

  std::filesystem::path path_;
  Clock* clock_ = nullptr;
  FileSystem* files_ = nullptr;  // the context's, kept for Write

 private:
  std::vector<std::string> lines_;
};

}  // namespace door::dropfiles
