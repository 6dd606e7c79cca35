#include "door/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "door/error_codes.h"
#include "door/run_end.h"

namespace door {
namespace {

[[noreturn]] void NotAFile(const std::filesystem::path& path, mode_t mode, int location) {
  throw RuntimeFailure(kErrPathFileAccess, location,
                       path.string() + " is " + FileTypeName(mode) + ", not a file");
}

}  // namespace

const char* FileTypeName(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISREG(mode)) return "a file";
  return "not a file";
}

UniqueFd OpenPlainFile(const std::filesystem::path& path, int flags, int location, mode_t mode) {
  // Looked at first, so that a pipe with no writer is named as a pipe rather than failing
  // the open with "no such device"; the descriptor is checked again below in case it changed.
  struct stat before {};
  if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
    NotAFile(path, before.st_mode, location);
  }
  UniqueFd fd(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode));
  if (fd.Get() < 0) ThrowSystemFailure(errno, location, path.string());
  struct stat opened {};
  if (::fstat(fd.Get(), &opened) != 0) ThrowSystemFailure(errno, location, path.string());
  if (!S_ISREG(opened.st_mode)) NotAFile(path, opened.st_mode, location);
  const int status = ::fcntl(fd.Get(), F_GETFL);
  if (status < 0 || ::fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
    ThrowSystemFailure(errno, location, path.string());
  }
  return fd;
}

}  // namespace door
