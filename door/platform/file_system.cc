#include "door/platform/file_system.h"

#include <cerrno>
#include <limits>

#include "door/error_codes.h"

namespace door {

const char* PathKindName(PathKind kind) {
  switch (kind) {
    case PathKind::kPipe: return "a named pipe";
    case PathKind::kCharacterDevice: return "a character device";
    case PathKind::kBlockDevice: return "a block device";
    case PathKind::kFolder: return "a folder";
    case PathKind::kSocket: return "a socket";
    case PathKind::kFile: return "a file";
    default: return "not a file";
  }
}

bool FileStatus::Busy() const { return system_error == EWOULDBLOCK; }

FileStatus SystemFileError(int error_number, std::string detail) {
  return FileStatus{ErrorCodeFromErrno(error_number), error_number, std::move(detail)};
}

WholeFile FileSystem::ReadWholeFile(const std::filesystem::path& path, size_t limit,
                                    const OpenOptions& options) {
  WholeFile whole;
  std::unique_ptr<OpenFile> file;
  whole.status = Open(path, options, &file);
  if (whole.status.Failed()) {
    whole.failed_opening = true;
    return whole;
  }
  int64_t size = -1;
  if (!file->Size(&size).Failed()) whole.size = size;
  // One byte past the limit tells a file of exactly the limit from a longer one.
  const size_t most =
      limit == std::numeric_limits<size_t>::max() ? limit : limit + 1;
  constexpr size_t kBlock = 64 * 1024;
  std::string block;
  while (whole.bytes.size() < most) {
    size_t want = std::min(kBlock, most - whole.bytes.size());
    // A file of a known size is asked for its size and one byte more (which tells that it
    // grew, or that it has ended), so a small file does not take a whole block's buffer.
    if (whole.size >= 0 && static_cast<uint64_t>(whole.size) >= whole.bytes.size()) {
      want = std::min<uint64_t>(want, static_cast<uint64_t>(whole.size) - whole.bytes.size() + 1);
    }
    const FileStatus read =
        file->ReadAt(static_cast<int64_t>(whole.bytes.size()), want, &block);
    whole.bytes += block;
    if (read.Failed()) {
      whole.status = read;
      whole.status.detail = path.string();
      return whole;
    }
    if (block.size() < want) break;
  }
  if (whole.bytes.size() > limit) {
    whole.cut_short = true;
    whole.bytes.resize(limit);
  }
  file->Close();
  return whole;
}

std::filesystem::path FileSystem::Absolute(const std::filesystem::path& path) {
  std::filesystem::path folder;
  if (path.is_absolute() || CurrentFolder(&folder).Failed()) return path;
  return folder / path;
}

bool FileSystem::SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  FileStamp first, second;
  // Inode numbers are unique only within a device, so both must match. A path that cannot be
  // stamped gives false, which therefore does not prove the files differ.
  return !Stamp(a, &first).Failed() && !Stamp(b, &second).Failed() &&
         first.device == second.device && first.inode == second.inode;
}

}  // namespace door
