#pragma once

#include "door/platform/file_system.h"

namespace door {

// The files of the machine, through open(2) and its kin. Every call that a signal cuts short
// is carried on; descriptors are close-on-exec, so the sysop's shell inherits none.
class PosixFileSystem : public FileSystem {
 public:
  PathKind KindOf(const std::filesystem::path& path, bool follow_links = true) override;
  FileStatus Stamp(const std::filesystem::path& path, FileStamp* stamp) override;
  int64_t StampClockSeconds() override;
  FileStatus CurrentFolder(std::filesystem::path* folder) override;
  FileStatus Open(const std::filesystem::path& path, const OpenOptions& options,
                  std::unique_ptr<OpenFile>* file) override;
  FileStatus Append(const std::filesystem::path& path, std::string_view bytes,
                    bool sync_to_disk = false) override;
  FileStatus Replace(const std::filesystem::path& path, std::string_view bytes) override;
  FileStatus List(const std::filesystem::path& folder, std::vector<std::string>* names) override;
  FileStatus Remove(const std::filesystem::path& path) override;
  FileStatus MakeFolders(const std::filesystem::path& folder) override;
  FileStatus Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  FileStatus Copy(const std::filesystem::path& from, const std::filesystem::path& to) override;
  FileStatus SyncFolder(const std::filesystem::path& folder) override;
  FileStatus SetPermissions(const std::filesystem::path& path, unsigned permissions) override;
  FileStatus SetOwner(const std::filesystem::path& path, uint32_t user, uint32_t group) override;
};

}  // namespace door
