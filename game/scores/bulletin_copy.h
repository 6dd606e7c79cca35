#pragma once

#include <filesystem>
#include <string_view>

namespace door {
class FileSystem;
}  // namespace door

namespace game {

// Where a bulletin's copy goes, from the setup file's destination text: blanks at both ends
// removed, a backslash read as a directory separator, a relative name taken from the play
// folder, its folders and an existing file found ignoring letter case. A destination that is
// a directory (it exists as one, or its text ends in a separator) receives the file under its
// own name. Empty when the text is blank: no copy.
std::filesystem::path BulletinCopyPath(door::FileSystem& files, std::string_view destination,
                                       const std::filesystem::path& play_folder,
                                       const std::filesystem::path& source);

// Copies the bulletin's bytes to the destination as door::FileSystem::Replace puts a file
// in place: beside it and renamed, keeping its permissions, or in place for a symbolic link.
// No command interpreter is involved and no text of the setup file is ever run. Returns 0 or
// the errno of the failure; the destination is then left as it was.
int CopyBulletin(door::FileSystem& files, const std::filesystem::path& source,
                 const std::filesystem::path& destination);

}  // namespace game
