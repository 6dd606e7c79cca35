#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "door/file_stamp.h"
#include "door/lock_mode.h"

// Every file the kit and the game touch goes through this interface: the records, the drop
// files, the bulletins, the error log, the lock files. The POSIX backend does the real work;
// the fake keeps the files in memory and can run out of room, refuse writes or fail at a
// chosen call, so the failures of a save can be tried without filling a disk.
//
// Nothing here throws the kit's failures: each operation returns a FileStatus, and the caller
// turns it into a failure at its own location (door/file_failure.h).
namespace door {

// What a kind of path is called in a message: "a named pipe", "a folder", ...
const char* PathKindName(PathKind kind);

// Something is at the path (it may still be unreadable).
inline bool PathExists(PathKind kind) {
  return kind != PathKind::kMissing && kind != PathKind::kUnknown;
}

// What an operation came to: code 0 is success; otherwise the kit's error code
// (door/error_codes.h), the system's own error number behind it where there is one (for
// messages in the system's words), and what failed: the path, or a sentence naming it.
struct FileStatus {
  int code = 0;
  int system_error = 0;
  std::string detail;

  bool Failed() const { return code != 0; }
  // A lock that another holder has and that was not waited for.
  bool Busy() const;
};

// A failure from a system error number, naming what failed.
FileStatus SystemFileError(int error_number, std::string detail = {});

// One open file. Offsets and sizes are in bytes from the start of the file.
class OpenFile {
 public:
  virtual ~OpenFile() = default;

  virtual FileStatus Size(int64_t* size) = 0;
  // The stamp of the file this is (not of whatever the path names now).
  virtual FileStatus Stamp(FileStamp* stamp) = 0;
  // Up to `size` bytes from `offset` into *bytes (replacing what it held); fewer when the
  // file ends first. On a failure *bytes holds what was read before it.
  virtual FileStatus ReadAt(int64_t offset, size_t size, std::string* bytes) = 0;
  // Every byte at `offset`, the file growing as needed; a write that stops short is a
  // failure (disk full when the system said nothing else).
  virtual FileStatus WriteAt(int64_t offset, std::string_view bytes) = 0;
  virtual FileStatus Truncate(int64_t length) = 0;
  // What was written reaches the disk before this returns.
  virtual FileStatus Sync() = 0;

  // A lock on the whole file, shared for readers and exclusive for writers, waited for. It
  // belongs to this open file, not to the process: two open files of one process exclude
  // each other as two nodes do. Where the file system keeps no locks, the file is used
  // unlocked and this succeeds.
  virtual FileStatus LockWhole(LockMode mode) = 0;
  virtual void UnlockWhole() = 0;

  // A lock on one byte (which need not exist in the file), belonging to this open file: it
  // goes when the file is closed or the process ends, however it ends. Busy() when another
  // holds it and `wait` is false.
  virtual FileStatus LockByte(int64_t offset, LockMode mode, bool wait) = 0;
  virtual void UnlockByte(int64_t offset) = 0;

  // Closes now, so that a failure to close is seen; the object owns nothing afterwards.
  virtual FileStatus Close() = 0;
};

enum class OpenFor { kReading, kWriting, kReadingAndWriting };

struct OpenOptions {
  OpenFor access = OpenFor::kReading;
  bool create = false;               // made empty when missing
  bool exclusive = false;            // with create: made new, failing when the name is taken
  bool truncate = false;             // emptied as it is opened
  bool follow_links = true;          // false: a symbolic link at the path is refused
  unsigned permissions = 0644;       // of a file made, before the umask
  // Refuse anything that only looks like a file, without waiting: a named pipe would hold the
  // door until someone wrote into it, a device could be read for ever, a folder has no bytes.
  bool plain_file_only = true;

  // A file made new for writing, failing when the name is taken and never through a link at
  // it: a temporary or a probe that nothing else may have put there.
  static OpenOptions NewFile(unsigned permissions = 0644) {
    OpenOptions options;
    options.access = OpenFor::kWriting;
    options.create = true;
    options.exclusive = true;
    options.follow_links = false;
    options.permissions = permissions;
    return options;
  }
};

// A whole file as ReadWholeFile read it.
struct WholeFile {
  FileStatus status;
  bool failed_opening = false;  // the failure was the open's (or the plain-file check's)
  std::string bytes;            // at most the limit
  bool cut_short = false;       // the file holds more than the limit
  int64_t size = -1;            // the file's size as it was opened, -1 when unknown
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // What the path is; with follow_links false, a symbolic link is kOther.
  virtual PathKind KindOf(const std::filesystem::path& path, bool follow_links = true) = 0;
  virtual FileStatus Stamp(const std::filesystem::path& path, FileStamp* stamp) = 0;
  // The wall clock's seconds that stamps are measured against.
  virtual int64_t StampClockSeconds() = 0;
  // The folder the door runs in, which relative paths start from (for messages).
  virtual FileStatus CurrentFolder(std::filesystem::path* folder) = 0;
  // A relative path from the current folder, as std::filesystem::absolute makes it; a path
  // already absolute, or any path when the current folder cannot be known, as it is.
  std::filesystem::path Absolute(const std::filesystem::path& path);

  // A failure to open names the path; a path that is not a plain file (with
  // plain_file_only) is "Path/File access error" with "PATH is a named pipe, not a file".
  virtual FileStatus Open(const std::filesystem::path& path, const OpenOptions& options,
                          std::unique_ptr<OpenFile>* file) = 0;

  // Adds bytes at the end, creating the file when missing; other writers appending at the
  // same time never interleave inside one call's bytes. With sync_to_disk they are on the
  // disk before this returns. Like Open with plain_file_only, it refuses a path that is not a
  // plain file (a named pipe, a device), without waiting.
  virtual FileStatus Append(const std::filesystem::path& path, std::string_view bytes,
                            bool sync_to_disk = false) = 0;

  // Puts a whole file in place for other programs to read, so that none of them ever sees it
  // half written: the new bytes go to a temporary file beside the old one (".NAME." and eight
  // letters or digits), which takes the old file's permissions and owner, reaches the disk and
  // is renamed over it; on a failure the old file stays as it was. Where renaming would break
  // the arrangement (the name is a symbolic link, the file has other hard links, its owner
  // cannot be kept) or cannot be done (the folder is not writable), the file is rewritten in
  // place instead. Leftover temporary files that no live writer holds are removed first.
  virtual FileStatus Replace(const std::filesystem::path& path, std::string_view bytes) = 0;

  // The names in a folder, "." and ".." left out, in no particular order.
  virtual FileStatus List(const std::filesystem::path& folder,
                          std::vector<std::string>* names) = 0;
  virtual FileStatus Remove(const std::filesystem::path& path) = 0;
  // Makes the folder and every folder above it that is missing; one already there is fine.
  virtual FileStatus MakeFolders(const std::filesystem::path& folder) = 0;
  virtual FileStatus Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Copies a plain file's bytes and permissions to a new file at `to`, as a move between two
  // file systems must (a name already taken fails, EEXIST). A copy that fails part-way may
  // leave what it wrote at `to`.
  virtual FileStatus Copy(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // The folder's names (a file renamed into it) reach the disk before this returns.
  virtual FileStatus SyncFolder(const std::filesystem::path& folder) = 0;

  // Reads a whole file, at most `limit` bytes of it (cut_short says there was more).
  WholeFile ReadWholeFile(const std::filesystem::path& path, size_t limit,
                          const OpenOptions& options = {});

  // Both names are one file (two links, or one path written two ways).
  bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

  // Sets the permission bits of what the path names (0755, ...), as they stand: the umask
  // plays no part. A symbolic link's target is changed, not the link.
  virtual FileStatus SetPermissions(const std::filesystem::path& path, unsigned permissions) = 0;
  // Gives what the path names to the user and group numbers, as chown does; a symbolic link
  // itself is changed, never its target.
  virtual FileStatus SetOwner(const std::filesystem::path& path, uint32_t user, uint32_t group) = 0;
};

}  // namespace door
