#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "door/platform/file_system.h"

namespace door {

// Files in memory for tests, with the faults a disk has: it fills up, it is mounted
// read-only, or one chosen call fails. Folders are explicit (a file goes only into a folder
// that exists); "." and "/" are always there. A lock another holder has and that would be
// waited for fails (nothing here can wait) rather than hang the test.
class FakeFileSystem : public FileSystem {
 public:
  // The kinds of call a fault can be set at.
  enum class Call { kOpen, kRead, kWrite, kTruncate, kSync, kAppend, kReplace, kList, kRemove,
                    kRename, kLock, kSetPermissions, kCopy, kCurrentFolder, kSetOwner };

  FakeFileSystem();

  // The files' contents.
  void AddFolder(const std::filesystem::path& folder);  // with every folder above it
  void PutFile(const std::filesystem::path& path, std::string bytes);
  // Something that is not a file (a named pipe, a device) at the path.
  void PutSpecial(const std::filesystem::path& path, PathKind kind);
  bool HasFile(const std::filesystem::path& path) const;
  // The bytes of a file; empty when there is none.
  std::string Bytes(const std::filesystem::path& path) const;

  // Faults. The disk holds `bytes` in all its files together: a write beyond that puts what
  // fits and fails with "disk full".
  void FillAfter(int64_t bytes) { capacity_ = bytes; }
  // Every write, creation, removal and renaming fails as on a read-only mount.
  void SetReadOnly(bool read_only) { read_only_ = read_only; }
  // The nth call of the kind from now (1 is the next one) fails with the system error.
  void FailAt(Call call, int nth, int error);
  // How many calls of a kind were made so far.
  int Calls(Call call) const;
  void SetClockSeconds(int64_t seconds) { clock_seconds_ = seconds; }
  // The name CurrentFolder gives the folder relative paths are in ("." here); "/" unless set.
  void SetCurrentFolder(std::filesystem::path folder) { current_folder_ = std::move(folder); }

  PathKind KindOf(const std::filesystem::path& path, bool follow_links = true) override;
  FileStatus Stamp(const std::filesystem::path& path, FileStamp* stamp) override;
  int64_t StampClockSeconds() override { return clock_seconds_; }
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

  // What the open files share with it (the nodes and the locks); public for them alone.
  struct Node {
    PathKind kind = PathKind::kFile;
    std::string bytes;
    uint64_t inode = 0;
    int64_t changes = 0;    // every change counts, so a stamp moves with each
    int64_t changed_at = 0; // the clock's seconds at the last change
    unsigned permissions = 0644;
    uint32_t owner = 0;
    uint32_t group = 0;
  };
  struct Holders {
    int exclusive = 0;  // the holder's id, 0 for none
    std::set<int> shared;
  };
  FileStatus Fault(Call call, const std::filesystem::path& path);
  FileStatus Grow(Node& node, int64_t offset, std::string_view bytes,
                  const std::filesystem::path& path);
  void Changed(Node& node);
  FileStatus TakeLock(Holders& holders, int holder, LockMode mode, bool wait);
  static void DropLock(Holders& holders, int holder);
  static void StampOf(const Node& node, FileStamp* stamp);
  bool read_only() const { return read_only_; }
  std::map<std::pair<uint64_t, int64_t>, Holders>& byte_locks() { return byte_locks_; }
  std::map<uint64_t, Holders>& whole_locks() { return whole_locks_; }
  int NewHolder() { return ++holders_made_; }

  FileStatus SetPermissions(const std::filesystem::path& path, unsigned permissions) override;
  // Anyone may give a file or folder to any user and group here (0 and 0 unless set).
  FileStatus SetOwner(const std::filesystem::path& path, uint32_t user, uint32_t group) override;
  // The user and group numbers SetOwner gave the path (0 and 0 until then); nullopt: no path.
  std::optional<std::pair<uint32_t, uint32_t>> Owner(const std::filesystem::path& path) const;

 private:
  static std::string Key(const std::filesystem::path& path);
  std::shared_ptr<Node> Find(const std::filesystem::path& path) const;
  // The failure of making something at the path: no folder to hold it, or a read-only disk.
  std::optional<FileStatus> CannotMake(const std::filesystem::path& path) const;
  int64_t Stored() const;

  std::map<std::string, std::shared_ptr<Node>> nodes_;
  std::optional<int64_t> capacity_;
  bool read_only_ = false;
  std::map<Call, int> calls_;
  std::map<Call, std::map<int, int>> failures_;  // call number -> error
  int64_t clock_seconds_ = 1'800'000'000;
  std::filesystem::path current_folder_ = "/";
  uint64_t inodes_made_ = 0;
  int holders_made_ = 0;
  std::map<std::pair<uint64_t, int64_t>, Holders> byte_locks_;
  std::map<uint64_t, Holders> whole_locks_;
};

}  // namespace door
