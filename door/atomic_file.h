#pragma once

#include <filesystem>
#include <string_view>

// Putting a whole file in place for other programs to read (a drop file for the BBS, a score
// bulletin), so that none of them ever sees it half-written.
namespace door {

// The text goes to a new file beside the old one, which takes the old file's permissions and
// owner, is flushed to the disk and is renamed over it; on a failure the old file stays as it
// was. Where renaming would break the BBS's arrangement (the name is a symbolic link, the file
// has other hard links, its owner cannot be kept) or cannot be done (the folder is not
// writable), the file is rewritten in place instead. A new file gets the usual permissions of
// a created file. Temporary files of this naming that a killed process left beside the file
// (no live writer holds them) are removed first. Returns 0 or the errno of the step that
// failed.
int TryReplaceFileContents(const std::filesystem::path& path, std::string_view bytes);

// The same; a failure throws RuntimeFailure at `location`, naming the file.
void ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                         int location);

}  // namespace door
