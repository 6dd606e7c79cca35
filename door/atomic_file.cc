#include "door/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <string_view>

#include "door/descriptor_io.h"
#include "door/error_codes.h"
#include "door/unique_fd.h"

namespace door {
namespace {

int WriteInPlace(const std::filesystem::path& path, std::string_view bytes) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.Get() < 0) return errno;
  if (const int error = WriteAll(fd.Get(), bytes); error != 0) return error;
  if (fd.Close() != 0) return errno;
  return 0;
}

constexpr size_t kSuffixLength = 8;
constexpr std::string_view kSuffixDigits = "0123456789abcdefghijklmnopqrstuvwxyz";

bool SameFile(const struct stat& a, const struct stat& b) {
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
        SameFile(opened, named)) {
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
        SameFile(opened, named)) {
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

}  // namespace

int TryReplaceFileContents(const std::filesystem::path& path, std::string_view bytes) {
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

void ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                         int location) {
  if (const int error = TryReplaceFileContents(path, bytes); error != 0) {
    ThrowSystemFailure(error, location, path.string());
  }
}

}  // namespace door
