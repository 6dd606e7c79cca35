#include "door/platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "door/error_codes.h"
#include "door/platform/descriptor_io.h"
#include "door/platform/unique_fd.h"

namespace door {
namespace {

PathKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return PathKind::kFile;
  if (S_ISDIR(mode)) return PathKind::kFolder;
  if (S_ISFIFO(mode)) return PathKind::kPipe;
  if (S_ISCHR(mode)) return PathKind::kCharacterDevice;
  if (S_ISBLK(mode)) return PathKind::kBlockDevice;
  if (S_ISSOCK(mode)) return PathKind::kSocket;
  return PathKind::kOther;
}

void FillStamp(const struct stat& status, FileStamp* stamp) {
  stamp->device = status.st_dev;
  stamp->inode = status.st_ino;
  stamp->size = status.st_size;
  stamp->modified_seconds = status.st_mtim.tv_sec;
  stamp->modified_nanoseconds = status.st_mtim.tv_nsec;
  stamp->changed_seconds = status.st_ctim.tv_sec;
  stamp->changed_nanoseconds = status.st_ctim.tv_nsec;
  stamp->kind = KindOfMode(status.st_mode);
  stamp->permissions = status.st_mode & 07777;
  stamp->owner = status.st_uid;
  stamp->group = status.st_gid;
}

FileStatus NotAFile(const std::filesystem::path& path, mode_t mode) {
  return FileStatus{kErrPathFileAccess, 0,
                    path.string() + " is " + PathKindName(KindOfMode(mode)) + ", not a file"};
}

FileStatus Errno(const std::filesystem::path& path) { return SystemFileError(errno, path.string()); }

FileStatus FromError(int error, const std::filesystem::path& path) {
  if (error == 0) return {};
  return SystemFileError(error, path.string());
}

class PosixOpenFile : public OpenFile {
 public:
  // `in_order`: not a plain file (a pipe, a device, opened as one on purpose), read from where
  // it is rather than at an offset.
  PosixOpenFile(UniqueFd fd, std::filesystem::path path, bool in_order = false)
      : fd_(std::move(fd)), path_(std::move(path)), in_order_(in_order) {}
  ~PosixOpenFile() override {
    // A whole-file lock goes before the descriptor, as the lock's holder expects.
    if (locked_ && fd_.Get() >= 0) ::flock(fd_.Get(), LOCK_UN);
  }

  FileStatus Size(int64_t* size) override {
    struct stat info {};
    if (::fstat(fd_.Get(), &info) != 0) return Errno(path_);
    *size = static_cast<int64_t>(info.st_size);
    return {};
  }

  FileStatus Stamp(FileStamp* stamp) override {
    struct stat info {};
    if (::fstat(fd_.Get(), &info) != 0) return Errno(path_);
    FillStamp(info, stamp);
    return {};
  }

  FileStatus ReadAt(int64_t offset, size_t size, std::string* bytes) override {
    if (in_order_) {
      bytes->clear();
      return FromError(ReadToEnd(fd_.Get(), bytes, size), path_);
    }
    bytes->resize(size);  // what it held is read over: a buffer used again is not cleared
    size_t got = 0;
    const int error =
        ReadFullyAt(fd_.Get(), bytes->data(), size, static_cast<off_t>(offset), &got);
    bytes->resize(got);
    return FromError(error, path_);
  }

  FileStatus WriteAt(int64_t offset, std::string_view bytes) override {
    return FromError(WriteAllAt(fd_.Get(), bytes, static_cast<off_t>(offset)), path_);
  }

  FileStatus Truncate(int64_t length) override {
    int result;
    do {
      result = ::ftruncate(fd_.Get(), static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    if (result != 0) return Errno(path_);
    return {};
  }

  FileStatus Sync() override {
    if (::fsync(fd_.Get()) != 0) return Errno(path_);
    return {};
  }

  FileStatus LockWhole(LockMode mode) override {
    const int operation = mode == LockMode::kShared ? LOCK_SH : LOCK_EX;
    while (::flock(fd_.Get(), operation) != 0) {
      if (errno == EINTR) continue;
      // A file system that keeps no locks (some network and FUSE mounts): the file is used
      // as it always was, unlocked, rather than every operation on it failing.
      if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) return {};
      return SystemFileError(errno);
    }
    locked_ = true;
    return {};
  }

  void UnlockWhole() override {
    if (locked_) ::flock(fd_.Get(), LOCK_UN);
    locked_ = false;
  }

  FileStatus LockByte(int64_t offset, LockMode mode, bool wait) override {
    const int error = ByteRange(
        offset, static_cast<short>(mode == LockMode::kShared ? F_RDLCK : F_WRLCK), wait);
    if (error == 0) return {};
    return SystemFileError(error, path_.string());
  }

  void UnlockByte(int64_t offset) override {
    ByteRange(offset, static_cast<short>(F_UNLCK), false);
  }

  FileStatus Close() override {
    if (fd_.Get() < 0) return {};
    UnlockWhole();
    if (fd_.Close() != 0) return Errno(path_);
    return {};
  }

 private:
  // An OFD lock: it belongs to the open description, so it goes when the descriptor is
  // closed or the process ends, and two descriptors of one process exclude each other.
  int ByteRange(int64_t offset, short type, bool wait) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(offset);
    range.l_len = 1;
    range.l_pid = 0;  // required of OFD locks
    while (::fcntl(fd_.Get(), wait ? F_OFD_SETLKW : F_OFD_SETLK, &range) != 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EACCES) return EWOULDBLOCK;
      return errno;
    }
    return 0;
  }

  UniqueFd fd_;
  std::filesystem::path path_;
  bool in_order_ = false;
  bool locked_ = false;
};

// ---- Replacing a file whole ----

int WriteInPlace(const std::filesystem::path& path, std::string_view bytes) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.Get() < 0) return errno;
  if (const int error = WriteAll(fd.Get(), bytes); error != 0) return error;
  if (fd.Close() != 0) return errno;
  return 0;
}

constexpr size_t kSuffixLength = 8;
constexpr std::string_view kSuffixDigits = "0123456789abcdefghijklmnopqrstuvwxyz";

bool SameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A new file of our own beside `name`, opened write-only and locked (flock) until it is
// renamed, so that RemoveLeftovers can tell it from one whose writer died; -1 with errno set
// on failure.
int CreateBeside(const std::filesystem::path& folder, const std::string& name,
                 std::filesystem::path& created) {
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix(kSuffixLength, '0');
    for (char& c : suffix) c = kSuffixDigits[entropy() % kSuffixDigits.size()];
    created = folder / ("." + name + "." + suffix);
    const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return fd;
    }
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    // Another run's clean-up may have taken it for a leftover between its making and the
    // lock: then it is gone from the folder, and another is made.
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) == 0 && ::lstat(created.c_str(), &named) == 0 &&
        SameInode(opened, named)) {
      return fd;
    }
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// Removes the temporary files of our naming beside `name` (".NAME." and eight letters or
// digits) that no live writer holds: a process killed between writing one and renaming it
// over the old file leaves it behind.
void RemoveLeftovers(const std::filesystem::path& folder, const std::string& name) {
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) return;
  const std::string prefix = "." + name + ".";
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view entry_name = entry->d_name;
    if (entry_name.size() != prefix.size() + kSuffixLength || !entry_name.starts_with(prefix) ||
        entry_name.substr(prefix.size()).find_first_not_of(kSuffixDigits) !=
            std::string_view::npos) {
      continue;
    }
    const int fd = ::openat(::dirfd(directory), entry->d_name,
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {}, named {};
    // Unlocked: its writer is gone (a live one holds the lock until the rename).
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        S_ISREG(opened.st_mode) &&
        ::fstatat(::dirfd(directory), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameInode(opened, named)) {
      ::unlinkat(::dirfd(directory), entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(directory);
}

mode_t CreationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// 0 or the errno of the step that failed.
int ReplaceWhole(const std::filesystem::path& path, std::string_view bytes) {
  struct stat old {};
  const bool exists = ::lstat(path.c_str(), &old) == 0;
  if (exists && (!S_ISREG(old.st_mode) || old.st_nlink > 1)) return WriteInPlace(path, bytes);
  const std::filesystem::path folder =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  RemoveLeftovers(folder, path.filename().string());
  std::filesystem::path temporary;
  UniqueFd fd(CreateBeside(folder, path.filename().string(), temporary));
  if (fd.Get() < 0) {
    if (errno == EACCES || errno == EPERM || errno == EROFS) return WriteInPlace(path, bytes);
    return errno;
  }
  // Removes the new file; then either reports `error` or writes the old file in place.
  auto give_up = [&](int error, bool in_place) {
    ::unlink(temporary.c_str());
    if (!in_place) return error;
    fd.Close();
    return WriteInPlace(path, bytes);
  };
  if (exists) {
    struct stat fresh {};
    if (::fstat(fd.Get(), &fresh) != 0) return give_up(errno, false);
    if ((fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) &&
        ::fchown(fd.Get(), old.st_uid, old.st_gid) != 0) {
      return give_up(errno, true);  // the owner could not be kept: leave the file its own
    }
  }
  if (::fchmod(fd.Get(), exists ? (old.st_mode & 07777) : CreationMode()) != 0) {
    return give_up(errno, false);
  }
  if (const int error = WriteAll(fd.Get(), bytes); error != 0) return give_up(error, false);
  if (::fsync(fd.Get()) != 0) return give_up(errno, false);
  // Renamed while still open, and so still locked against another run's clean-up; what is
  // written is on the disk already (fsync), so closing it has nothing left to report.
  if (::rename(temporary.c_str(), path.c_str()) != 0) return give_up(errno, false);
  fd.Close();
  return 0;
}

}  // namespace

PathKind PosixFileSystem::KindOf(const std::filesystem::path& path, bool follow_links) {
  struct stat status {};
  const int result =
      follow_links ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
  if (result != 0) {
    return errno == ENOENT || errno == ENOTDIR ? PathKind::kMissing : PathKind::kUnknown;
  }
  if (!follow_links && S_ISLNK(status.st_mode)) return PathKind::kOther;
  return KindOfMode(status.st_mode);
}

FileStatus PosixFileSystem::Stamp(const std::filesystem::path& path, FileStamp* stamp) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return Errno(path);
  FillStamp(status, stamp);
  return {};
}

int64_t PosixFileSystem::StampClockSeconds() {
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

FileStatus PosixFileSystem::Open(const std::filesystem::path& path, const OpenOptions& options,
                                 std::unique_ptr<OpenFile>* file) {
  int flags = options.access == OpenFor::kReading   ? O_RDONLY
              : options.access == OpenFor::kWriting ? O_WRONLY
                                                    : O_RDWR;
  if (options.create) flags |= O_CREAT;
  if (options.exclusive) flags |= O_EXCL;
  if (options.truncate) flags |= O_TRUNC;
  if (!options.follow_links) flags |= O_NOFOLLOW;
  if (!options.plain_file_only) {
    int fd;
    do {
      fd = ::open(path.c_str(), flags | O_CLOEXEC, options.permissions);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Errno(path);
    struct stat opened {};
    const bool in_order = ::fstat(fd, &opened) == 0 && !S_ISREG(opened.st_mode);
    *file = std::make_unique<PosixOpenFile>(UniqueFd(fd), path, in_order);
    return {};
  }
  // Looked at first, so that a pipe with no writer is named as a pipe rather than failing
  // the open with "no such device"; the descriptor is checked again below in case it changed.
  struct stat before {};
  if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
    return NotAFile(path, before.st_mode);
  }
  UniqueFd fd(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                     options.permissions));
  if (fd.Get() < 0) return Errno(path);
  struct stat opened {};
  if (::fstat(fd.Get(), &opened) != 0) return Errno(path);
  if (!S_ISREG(opened.st_mode)) return NotAFile(path, opened.st_mode);
  // Known to be a plain file: it blocks as usual from here.
  const int status = ::fcntl(fd.Get(), F_GETFL);
  if (status < 0 || ::fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK) != 0) return Errno(path);
  *file = std::make_unique<PosixOpenFile>(std::move(fd), path);
  return {};
}

FileStatus PosixFileSystem::Append(const std::filesystem::path& path, std::string_view bytes,
                                   bool sync_to_disk) {
  // Only a plain file is appended to, as only a plain file is opened: a named pipe would hold
  // the writer until someone read it, a device would swallow the lines.
  struct stat before {};
  if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
    return NotAFile(path, before.st_mode);
  }
  // O_APPEND puts every write at the end even when other nodes append at the same time.
  UniqueFd fd(::open(path.c_str(),
                     O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644));
  if (fd.Get() < 0) return Errno(path);
  struct stat opened {};
  if (::fstat(fd.Get(), &opened) != 0) return Errno(path);
  if (!S_ISREG(opened.st_mode)) return NotAFile(path, opened.st_mode);
  if (const int error = WriteAll(fd.Get(), bytes); error != 0) return FromError(error, path);
  if (sync_to_disk && ::fsync(fd.Get()) != 0) return Errno(path);
  if (fd.Close() != 0 && errno != EINTR) return Errno(path);
  return {};
}

FileStatus PosixFileSystem::Replace(const std::filesystem::path& path, std::string_view bytes) {
  return FromError(ReplaceWhole(path, bytes), path);
}

FileStatus PosixFileSystem::List(const std::filesystem::path& folder,
                                 std::vector<std::string>* names) {
  names->clear();
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) return Errno(folder);
  errno = 0;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names->emplace_back(name);
  }
  const int error = errno;
  ::closedir(directory);
  return FromError(error, folder);
}

FileStatus PosixFileSystem::Remove(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0) return Errno(path);
  return {};
}

FileStatus PosixFileSystem::MakeFolders(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return SystemFileError(error.value(), folder.string());
  return {};
}

FileStatus PosixFileSystem::SyncFolder(const std::filesystem::path& folder) {
  UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() < 0 || ::fsync(directory.Get()) != 0) return Errno(folder);
  return {};
}

FileStatus PosixFileSystem::Rename(const std::filesystem::path& from,
                                   const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return Errno(from);
  return {};
}

FileStatus PosixFileSystem::SetPermissions(const std::filesystem::path& path,
                                           unsigned permissions) {
  if (::chmod(path.c_str(), static_cast<mode_t>(permissions)) != 0) return Errno(path);
  return {};
}

FileStatus PosixFileSystem::SetOwner(const std::filesystem::path& path, uint32_t user,
                                     uint32_t group) {
  if (::lchown(path.c_str(), static_cast<uid_t>(user), static_cast<gid_t>(group)) != 0) {
    return Errno(path);
  }
  return {};
}

FileStatus PosixFileSystem::Copy(const std::filesystem::path& from,
                                 const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::copy_file(from, to, error);
  if (error) return SystemFileError(error.value(), from.string());
  return {};
}

FileStatus PosixFileSystem::CurrentFolder(std::filesystem::path* folder) {
  std::error_code error;
  *folder = std::filesystem::current_path(error);
  if (error) return SystemFileError(error.value(), ".");
  return {};
}

}  // namespace door
