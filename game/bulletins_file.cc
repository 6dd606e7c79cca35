/*
 * Reads a file whole through a self-closing descriptor; a failed open returns errno and leaves the
 * caller's bytes as they were.
 */
#include "game/bulletins_file.h"

#include <fcntl.h>

#include <cerrno>

#include "door/descriptor_io.h"
#include "door/unique_fd.h"

namespace game {

int ReadWholeFile(const std::filesystem::path& path, std::string* bytes) {
  door::UniqueFd descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (descriptor.Get() < 0) return errno;
  bytes->clear();
  return door::ReadToEnd(descriptor.Get(), bytes);
}

}  // namespace game
