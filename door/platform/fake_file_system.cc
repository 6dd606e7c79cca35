/*
 * Keeps a whole disk in one map from normalized path to shared node, and hands out open files that
 * hold the same nodes. A call made by path passes the planned-fault counter where its kind has
 * one, then looks up its node, checks kind and read-only state, and changes the map or the bytes.
 * Reads and writes on an open file go straight to its node, so they still work after the path is
 * removed or replaced. Growth in size goes through one routine that applies the disk's capacity.
 * Locks are kept per inode in tables on the file system, so separate opens of one file compete,
 * and an open file must not outlive the file system it came from.
 */
#include "door/platform/fake_file_system.h"

#include <algorithm>
#include <cerrno>

#include "door/error_codes.h"

namespace door {
namespace {

// One open of a node. Each open draws its own holder id, so two opens of the same file conflict
// over locks even within one test, while an open never conflicts with itself.
class FakeOpenFile : public OpenFile {
 public:
  FakeOpenFile(FakeFileSystem& files, std::shared_ptr<FakeFileSystem::Node> node,
               std::filesystem::path path, OpenFor access)
      : files_(files), node_(std::move(node)), path_(std::move(path)), access_(access),
        holder_(files.NewHolder()) {}
  ~FakeOpenFile() override { Close(); }

  FileStatus Size(int64_t* size) override {
    if (!node_) return SystemFileError(EBADF, path_.string());
    *size = static_cast<int64_t>(node_->bytes.size());
    return {};
  }

  FileStatus Stamp(FileStamp* stamp) override {
    if (!node_) return SystemFileError(EBADF, path_.string());
    FakeFileSystem::StampOf(*node_, stamp);
    return {};
  }

  // Clears the output first, so a failed read leaves it empty. A read at or past the end succeeds
  // with no bytes, and one that crosses the end is cut short: 5 bytes asked at offset 8 of a
  // 10-byte file give 2.
  FileStatus ReadAt(int64_t offset, size_t size, std::string* bytes) override {
    bytes->clear();
    if (!node_ || access_ == OpenFor::kWriting) return SystemFileError(EBADF, path_.string());
    if (FileStatus fault = files_.Fault(FakeFileSystem::Call::kRead, path_); fault.Failed()) {
      return fault;
    }
    const std::string& all = node_->bytes;
    if (offset < static_cast<int64_t>(all.size())) {
      *bytes = all.substr(static_cast<size_t>(offset), size);
    }
    return {};
  }

  FileStatus WriteAt(int64_t offset, std::string_view bytes) override {
    // A call refused here, for a closed file or the wrong access, never reaches the fault counter,
    // so it doesn't use up a number that a planned failure is waiting for.
    if (!node_ || access_ == OpenFor::kReading) return SystemFileError(EBADF, path_.string());
    if (FileStatus fault = files_.Fault(FakeFileSystem::Call::kWrite, path_); fault.Failed()) {
      return fault;
    }
    if (files_.read_only()) return SystemFileError(EROFS, path_.string());
    return files_.Grow(*node_, offset, bytes, path_);
  }

  FileStatus Truncate(int64_t length) override {
    if (!node_ || access_ == OpenFor::kReading) return SystemFileError(EINVAL, path_.string());
    if (FileStatus fault = files_.Fault(FakeFileSystem::Call::kTruncate, path_);
        fault.Failed()) {
      return fault;
    }
    if (files_.read_only()) return SystemFileError(EROFS, path_.string());
    // Lengthening takes disk space, so it goes through Grow with no bytes to write: the file is
    // zero-filled up to the new length, or as far as the capacity allows. Shortening needs no such
    // check.
    if (length > static_cast<int64_t>(node_->bytes.size())) {
      return files_.Grow(*node_, length, {}, path_);
    }
    node_->bytes.resize(static_cast<size_t>(length));
    files_.Changed(*node_);
    return {};
  }

  // Nothing is buffered, so there is nothing to flush; the call exists to be counted and to fail
  // on demand.
  FileStatus Sync() override {
    if (!node_) return SystemFileError(EBADF, path_.string());
    return files_.Fault(FakeFileSystem::Call::kSync, path_);
  }

  FileStatus LockWhole(LockMode mode) override {
    if (FileStatus fault = files_.Fault(FakeFileSystem::Call::kLock, path_); fault.Failed()) {
      return fault;
    }
    // Passing true for the wait makes a conflict come back as EDEADLK. The lock table is keyed by
    // inode, so a renamed file keeps its locks and a replaced one starts with none.
    FileStatus taken = files_.TakeLock(files_.whole_locks()[node_->inode], holder_, mode, true);
    if (!taken.Failed()) whole_locked_ = true;
    return taken;
  }

  void UnlockWhole() override {
    // Releasing without holding does nothing, which lets Close call this unconditionally.
    if (!whole_locked_) return;
    FakeFileSystem::DropLock(files_.whole_locks()[node_->inode], holder_);
    whole_locked_ = false;
  }

  FileStatus LockByte(int64_t offset, LockMode mode, bool wait) override {
    if (FileStatus fault = files_.Fault(FakeFileSystem::Call::kLock, path_); fault.Failed()) {
      return fault;
    }
    FileStatus taken =
        files_.TakeLock(files_.byte_locks()[{node_->inode, offset}], holder_, mode, wait);
    if (!taken.Failed()) bytes_locked_.insert(offset);
    return taken;
  }

  void UnlockByte(int64_t offset) override {
    // The erase doubles as the test for ownership: a byte this open never locked is left alone in
    // the shared table.
    if (bytes_locked_.erase(offset) == 0) return;
    FakeFileSystem::DropLock(files_.byte_locks()[{node_->inode, offset}], holder_);
  }

  FileStatus Close() override {
    if (!node_) return {};
    // Locks must go before the node is let go, because releasing them reads the inode through
    // node_. The loop for byte locks ends because each UnlockByte removes its offset from the set.
    // A second Close finds no node and succeeds, so the destructor may follow an explicit one.
    UnlockWhole();
    while (!bytes_locked_.empty()) UnlockByte(*bytes_locked_.begin());
    node_.reset();
    return {};
  }

 private:
  FakeFileSystem& files_;
  std::shared_ptr<FakeFileSystem::Node> node_;
  std::filesystem::path path_;
  OpenFor access_;
  int holder_;
  bool whole_locked_ = false;
  std::set<int64_t> bytes_locked_;
};

}  // namespace

FakeFileSystem::FakeFileSystem() {
  // Both roots are needed: the parent of "a" is looked up as "." and the parent of "/a" as "/".
  // Without them nothing could be created at the top of either tree.
  for (const char* root : {".", "/"}) {
    auto folder = std::make_shared<Node>();
    folder->kind = PathKind::kFolder;
    folder->inode = ++inodes_made_;
    nodes_[root] = folder;
  }
}

// Gives the different spellings of one path a single key, purely by text: "a/b/../c/" becomes
// "a/c" and an empty path becomes ".". A lone "/" keeps its slash. Lookups and insertions must
// both use this form to meet.
std::string FakeFileSystem::Key(const std::filesystem::path& path) {
  std::string key = path.lexically_normal().string();
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key.empty() ? "." : key;
}

std::shared_ptr<FakeFileSystem::Node> FakeFileSystem::Find(
    const std::filesystem::path& path) const {
  const auto found = nodes_.find(Key(path));
  return found == nodes_.end() ? nullptr : found->second;
}

void FakeFileSystem::AddFolder(const std::filesystem::path& folder) {
  const std::filesystem::path normal = std::filesystem::path(Key(folder));
  // Recursion stops at a relative name with no parent, or at "/", whose parent is itself.
  if (normal.has_parent_path() && normal.parent_path() != normal) AddFolder(normal.parent_path());
  // Whatever already stands at the path is kept, even when it is not a folder.
  if (Find(normal)) return;
  auto node = std::make_shared<Node>();
  node->kind = PathKind::kFolder;
  node->inode = ++inodes_made_;
  nodes_[Key(normal)] = node;
}

// Installs a fresh node with a new inode instead of editing the old one, so files already open on
// the path keep the earlier bytes. It checks neither capacity, read-only state nor planned faults;
// operations that must obey those check before or after calling it.
void FakeFileSystem::PutFile(const std::filesystem::path& path, std::string bytes) {
  const std::filesystem::path normal(Key(path));
  if (normal.has_parent_path()) AddFolder(normal.parent_path());
  auto node = std::make_shared<Node>();
  node->bytes = std::move(bytes);
  node->inode = ++inodes_made_;
  node->changed_at = clock_seconds_;
  nodes_[Key(path)] = node;
}

void FakeFileSystem::PutSpecial(const std::filesystem::path& path, PathKind kind) {
  PutFile(path, {});
  nodes_[Key(path)]->kind = kind;
}

bool FakeFileSystem::HasFile(const std::filesystem::path& path) const {
  const auto node = Find(path);
  return node && node->kind == PathKind::kFile;
}

std::string FakeFileSystem::Bytes(const std::filesystem::path& path) const {
  const auto node = Find(path);
  return node ? node->bytes : std::string();
}

void FakeFileSystem::FailAt(Call call, int nth, int error) {
  // Turns the relative count into an absolute call number. With 3 reads already made, nth = 2
  // plans the failure for read 5, so the next read passes and the one after it fails.
  failures_[call][calls_[call] + nth] = error;
}

int FakeFileSystem::Calls(Call call) const {
  const auto found = calls_.find(call);
  return found == calls_.end() ? 0 : found->second;
}

// Counts the call whether or not it then fails, and uses up a planned failure when its number
// comes, so a retry of the same call goes through unless another failure was planned for it.
FileStatus FakeFileSystem::Fault(Call call, const std::filesystem::path& path) {
  const int number = ++calls_[call];
  auto& planned = failures_[call];
  const auto failure = planned.find(number);
  if (failure == planned.end()) return {};
  const int error = failure->second;
  planned.erase(failure);
  return SystemFileError(error, path.string());
}

// Sums only nodes reachable by a path; a removed file that is still open no longer takes up
// capacity.
int64_t FakeFileSystem::Stored() const {
  int64_t total = 0;
  for (const auto& [key, node] : nodes_) total += static_cast<int64_t>(node->bytes.size());
  return total;
}

void FakeFileSystem::Changed(Node& node) {
  ++node.changes;
  node.changed_at = clock_seconds_;
}

// Writes as much as the disk can hold, filling a gap between the old end and the offset with
// zeros. With capacity 10, 8 bytes stored in total and a 4-byte file, writing 5 bytes at offset 4
// wants an end of 9 but gets min(9, 4 + 2) = 6: two bytes are written and ENOSPC is returned.
FileStatus FakeFileSystem::Grow(Node& node, int64_t offset, std::string_view bytes,
                                const std::filesystem::path& path) {
  const int64_t old_size = static_cast<int64_t>(node.bytes.size());
  const int64_t end = offset + static_cast<int64_t>(bytes.size());
  int64_t fits = end;
  if (capacity_ && end > old_size) fits = std::min(end, old_size + (*capacity_ - Stored()));
  // Overwriting existing bytes needs no new space, so the part within the old size is always
  // allowed. This matters when the disk already holds more than its capacity and the room left is
  // negative.
  fits = std::max(fits, std::min(old_size, end));
  if (fits > old_size) node.bytes.resize(static_cast<size_t>(fits), '\0');
  if (fits > offset) {
    node.bytes.replace(static_cast<size_t>(offset), static_cast<size_t>(fits - offset),
                       bytes.substr(0, static_cast<size_t>(fits - offset)));
  }
  // Marked as changed even when the disk filled up, since part of the data may have been stored.
  Changed(node);
  if (fits < end) return SystemFileError(ENOSPC, path.string());
  return {};
}

FileStatus FakeFileSystem::TakeLock(Holders& holders, int holder, LockMode mode, bool wait) {
  const bool others_exclusive = holders.exclusive != 0 && holders.exclusive != holder;
  const bool others_shared =
      std::any_of(holders.shared.begin(), holders.shared.end(),
                  [holder](int other) { return other != holder; });
  // Shared locks go together; an exclusive one tolerates no other holder. The caller's own locks
  // are not counted, so a sole shared holder can move up to exclusive.
  if (others_exclusive || (mode == LockMode::kExclusive && others_shared)) {
    // Busy; a wait here would never end, as the holder is this same test.
    return SystemFileError(wait ? EDEADLK : EWOULDBLOCK);
  }
  // The old lock is dropped only after the new one is known to be available, so a refused change
  // of mode leaves the holder with what it had. Dropping first also keeps a holder from being
  // listed as both shared and exclusive.
  DropLock(holders, holder);
  if (mode == LockMode::kExclusive) {
    holders.exclusive = holder;
  } else {
    holders.shared.insert(holder);
  }
  return {};
}

void FakeFileSystem::DropLock(Holders& holders, int holder) {
  if (holders.exclusive == holder) holders.exclusive = 0;
  holders.shared.erase(holder);
}

std::optional<FileStatus> FakeFileSystem::CannotMake(const std::filesystem::path& path) const {
  const std::filesystem::path normal(Key(path));
  const std::filesystem::path parent =
      normal.has_parent_path() ? normal.parent_path() : std::filesystem::path(".");
  // A missing or unsuitable parent is reported ahead of a read-only disk.
  const auto folder = Find(parent);
  if (!folder) return SystemFileError(ENOENT, path.string());
  if (folder->kind != PathKind::kFolder) return SystemFileError(ENOTDIR, path.string());
  if (read_only_) return SystemFileError(EROFS, path.string());
  return std::nullopt;
}

PathKind FakeFileSystem::KindOf(const std::filesystem::path& path, bool) {
  const auto node = Find(path);
  return node ? node->kind : PathKind::kMissing;
}

FileStatus FakeFileSystem::Stamp(const std::filesystem::path& path, FileStamp* stamp) {
  const auto node = Find(path);
  if (!node) return SystemFileError(ENOENT, path.string());
  StampOf(*node, stamp);
  return {};
}

void FakeFileSystem::StampOf(const Node& node, FileStamp* stamp) {
  stamp->device = 1;
  stamp->inode = node.inode;
  stamp->size = static_cast<int64_t>(node.bytes.size());
  stamp->modified_seconds = stamp->changed_seconds = node.changed_at;
  // The change counter stands in for nanoseconds, so two writes within the same clock second still
  // produce different stamps.
  stamp->modified_nanoseconds = stamp->changed_nanoseconds = node.changes;
  stamp->kind = node.kind;
  stamp->permissions = node.permissions;
  stamp->owner = node.owner;
  stamp->group = node.group;
}

FileStatus FakeFileSystem::Open(const std::filesystem::path& path, const OpenOptions& options,
                                std::unique_ptr<OpenFile>* file) {
  // Counted before the path is examined, so an open of a missing file also advances the number
  // that FailAt refers to.
  if (FileStatus fault = Fault(Call::kOpen, path); fault.Failed()) return fault;
  std::shared_ptr<Node> node = Find(path);
  if (node && node->kind != PathKind::kFile) {
    if (options.plain_file_only) {
      return FileStatus{kErrPathFileAccess, 0,
                        path.string() + " is " + PathKindName(node->kind) + ", not a file"};
    }
    // Other special kinds pass when plain_file_only is off and are then opened like ordinary
    // bytes.
    if (node->kind == PathKind::kFolder) return SystemFileError(EISDIR, path.string());
  }
  if (node && options.create && options.exclusive) return SystemFileError(EEXIST, path.string());
  if (!node) {
    if (!options.create) return SystemFileError(ENOENT, path.string());
    if (auto refused = CannotMake(path)) return *refused;
    PutFile(path, {});
    node = Find(path);
    // The requested permissions apply only to a file made by this call; an existing one keeps its
    // own.
    node->permissions = options.permissions;
  } else if (read_only_ && (options.access != OpenFor::kReading || options.truncate)) {
    // Truncation changes the file even when it is opened for reading, so a read-only disk refuses
    // that too.
    return SystemFileError(EROFS, path.string());
  } else if (options.truncate) {
    node->bytes.clear();
    Changed(*node);
  }
  *file = std::make_unique<FakeOpenFile>(*this, node, path, options.access);
  return {};
}

FileStatus FakeFileSystem::Append(const std::filesystem::path& path, std::string_view bytes,
                                  bool) {
  if (FileStatus fault = Fault(Call::kAppend, path); fault.Failed()) return fault;
  std::shared_ptr<Node> node = Find(path);
  if (!node) {
    if (auto refused = CannotMake(path)) return *refused;
    PutFile(path, {});
    node = Find(path);
  }
  if (node->kind == PathKind::kFolder) return SystemFileError(EISDIR, path.string());
  if (node->kind != PathKind::kFile) {
    return FileStatus{kErrPathFileAccess, 0,
                      path.string() + " is " + PathKindName(node->kind) + ", not a file"};
  }
  if (read_only_) return SystemFileError(EROFS, path.string());
  // On a full disk the part that fits stays appended, unlike Replace, which is all or nothing.
  return Grow(*node, static_cast<int64_t>(node->bytes.size()), bytes, path);
}

FileStatus FakeFileSystem::Replace(const std::filesystem::path& path, std::string_view bytes) {
  if (FileStatus fault = Fault(Call::kReplace, path); fault.Failed()) return fault;
  // Holding the old node keeps its permissions readable after PutFile has taken its place in the
  // map. Its bytes still count as stored during the space check: with capacity 100 and an old file
  // of 60, a new one of 50 is refused because only 40 are free.
  const std::shared_ptr<Node> old = Find(path);
  if (old && old->kind == PathKind::kFolder) return SystemFileError(EISDIR, path.string());
  if (auto refused = CannotMake(path)) return *refused;
  // The new file is whole beside the old one before it takes its place: a disk without room
  // for both leaves the old one as it was.
  if (capacity_ && static_cast<int64_t>(bytes.size()) > *capacity_ - Stored()) {
    return SystemFileError(ENOSPC, path.string());
  }
  PutFile(path, std::string(bytes));
  if (old) Find(path)->permissions = old->permissions;  // the new file takes the old one's
  return {};
}

FileStatus FakeFileSystem::List(const std::filesystem::path& folder,
                                std::vector<std::string>* names) {
  names->clear();
  if (FileStatus fault = Fault(Call::kList, folder); fault.Failed()) return fault;
  const auto node = Find(folder);
  if (!node) return SystemFileError(ENOENT, folder.string());
  if (node->kind != PathKind::kFolder) return SystemFileError(ENOTDIR, folder.string());
  const std::string key = Key(folder);
  for (const auto& [path, entry] : nodes_) {
    const std::filesystem::path name(path);
    const std::string parent = name.has_parent_path() ? name.parent_path().string() : ".";
    // Only direct children match. The folder itself must be excluded, because "/" and "." both
    // come out as their own parent here. Names follow the map's key order, so the result is
    // repeatable.
    if (path != key && parent == key) names->push_back(name.filename().string());
  }
  return {};
}

FileStatus FakeFileSystem::Remove(const std::filesystem::path& path) {
  if (FileStatus fault = Fault(Call::kRemove, path); fault.Failed()) return fault;
  const auto node = Find(path);
  if (!node) return SystemFileError(ENOENT, path.string());
  if (node->kind == PathKind::kFolder) return SystemFileError(EISDIR, path.string());
  if (read_only_) return SystemFileError(EROFS, path.string());
  // Only the path goes; an open file shares ownership of the node and can still use it.
  nodes_.erase(Key(path));
  return {};
}

FileStatus FakeFileSystem::MakeFolders(const std::filesystem::path& folder) {
  const std::filesystem::path normal(Key(folder));
  if (const auto node = Find(normal)) {
    return node->kind == PathKind::kFolder ? FileStatus{} : SystemFileError(EEXIST, folder.string());
  }
  if (normal.has_parent_path() && normal.parent_path() != normal) {
    // Each level above is made first and passes the same checks, so a file in the middle of the
    // path stops the call with EEXIST instead of being treated as a folder.
    if (FileStatus above = MakeFolders(normal.parent_path()); above.Failed()) return above;
  }
  if (auto refused = CannotMake(normal)) return *refused;
  AddFolder(normal);
  return {};
}

FileStatus FakeFileSystem::SyncFolder(const std::filesystem::path& folder) {
  const auto node = Find(folder);
  if (!node) return SystemFileError(ENOENT, folder.string());
  return {};
}

FileStatus FakeFileSystem::Rename(const std::filesystem::path& from,
                                  const std::filesystem::path& to) {
  if (FileStatus fault = Fault(Call::kRename, from); fault.Failed()) return fault;
  const auto node = Find(from);
  if (!node) return SystemFileError(ENOENT, from.string());
  // Checked before the old entry is erased, so a refused rename leaves the source in place. The
  // node itself moves, replacing anything at the target, and keeps its inode, stamp and locks.
  if (auto refused = CannotMake(to)) return *refused;
  nodes_.erase(Key(from));
  nodes_[Key(to)] = node;
  return {};
}

FileStatus FakeFileSystem::SetPermissions(const std::filesystem::path& path,
                                          unsigned permissions) {
  if (FileStatus fault = Fault(Call::kSetPermissions, path); fault.Failed()) return fault;
  const auto node = Find(path);
  if (!node) return SystemFileError(ENOENT, path.string());
  if (read_only_) return SystemFileError(EROFS, path.string());
  // Keeps the nine access bits plus set-user, set-group and sticky, and drops file-type bits:
  // 0100644 becomes 0644.
  node->permissions = permissions & 07777;
  Changed(*node);
  return {};
}

FileStatus FakeFileSystem::SetOwner(const std::filesystem::path& path, uint32_t user,
                                    uint32_t group) {
  if (FileStatus fault = Fault(Call::kSetOwner, path); fault.Failed()) return fault;
  const auto node = Find(path);
  if (!node) return SystemFileError(ENOENT, path.string());
  if (read_only_) return SystemFileError(EROFS, path.string());
  node->owner = user;
  node->group = group;
  Changed(*node);
  return {};
}

std::optional<std::pair<uint32_t, uint32_t>> FakeFileSystem::Owner(
    const std::filesystem::path& path) const {
  const auto node = Find(path);
  if (!node) return std::nullopt;
  return std::pair{node->owner, node->group};
}

FileStatus FakeFileSystem::Copy(const std::filesystem::path& from,
                                const std::filesystem::path& to) {
  if (FileStatus fault = Fault(Call::kCopy, from); fault.Failed()) return fault;
  const auto source = Find(from);
  if (!source) return SystemFileError(ENOENT, from.string());
  if (source->kind != PathKind::kFile) return SystemFileError(ENOTSUP, from.string());
  if (Find(to)) return SystemFileError(EEXIST, from.string());
  if (auto refused = CannotMake(to)) return *refused;
  const std::string bytes = source->bytes;  // the source stays as it is whatever the copy does
  PutFile(to, {});
  // The map owns the node, so the reference stays valid after the pointer from Find is gone.
  Node& copy = *Find(to);
  copy.permissions = source->permissions;
  // If space runs out, the shortened copy stays at the target along with the ENOSPC result.
  return Grow(copy, 0, bytes, to);
}

// The name is only reported. Path lookup doesn't join it to relative paths, so "a" and "/a" remain
// separate entries even when this gives "/".
FileStatus FakeFileSystem::CurrentFolder(std::filesystem::path* folder) {
  if (FileStatus fault = Fault(Call::kCurrentFolder, "."); fault.Failed()) return fault;
  *folder = current_folder_;
  return {};
}

}  // namespace door
