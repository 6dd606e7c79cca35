#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "door/platform/file_system.h"
#include "tools/vrsetup/bbs_kinds.h"

namespace vrsetup {

// What a new play folder is made from: the bundled setup file and question file, and the
// door program the node wrapper runs.
struct Sources {
  std::filesystem::path setup_file;
  std::filesystem::path question_file;
  std::filesystem::path door;
};

// Makes `folder` (absolute) ready for the BBS kind, saying on `said` what it wrote and what it
// kept. The board's own data is never written: the players file, the queens list and the
// bulletins are only reported, and a SETUP.DAT or a question file already there is kept. The
// wrapper and the configuration file are vrsetup's own and are written again. Returns false
// with `error` set when a file cannot be written or read. Every file is reached through
// `files`.
bool MakePlayFolder(door::FileSystem& files, const BbsKind& kind, const Choices& choices,
                    const Sources& sources, const std::filesystem::path& folder,
                    std::ostream& said, std::string& error);

// The node wrapper: sets PCBNODE from its first argument (and the NAME=value settings) and
// runs the door in its own folder.
std::string NodeWrapperText(const std::filesystem::path& door,
                            const std::vector<std::string>& environment);

}  // namespace vrsetup
