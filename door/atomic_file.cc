#include "door/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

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

// A new file of our own beside `name`, opened write-only; -1 with errno set on failure.
int CreateBeside(const std::filesystem::path& folder, const std::string& name,
                 std::filesystem::path& created) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix(8, '0');
    for (char& c : suffix) c = kDigits[entropy() % 36];
    created = folder / ("." + name + "." + suffix);
    const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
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
  if (fd.Close() != 0) return give_up(errno, false);
  if (::rename(temporary.c_str(), path.c_str()) != 0) return give_up(errno, false);
  return 0;
}

void ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                         int location) {
  if (const int error = TryReplaceFileContents(path, bytes); error != 0) {
    ThrowSystemFailure(error, location, path.string());
  }
}

}  // namespace door
