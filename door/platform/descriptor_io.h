#pragma once

#include <sys/types.h>

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

// Whole transfers over a file descriptor: a read or write that stops short, or is interrupted
// by a signal, is carried on until the transfer is done. Each returns 0 or the errno of the
// step that failed, for the caller to report at its own location.
namespace door {

// Writes every byte at the descriptor's position; a write that takes nothing is EIO.
int WriteAll(int fd, std::string_view bytes);

// Writes every byte at `offset`, leaving the descriptor's position alone; a write that takes
// nothing is EIO.
int WriteAllAt(int fd, std::string_view bytes, off_t offset);

// Reads from the descriptor's position to the end of the file, appending at most `most`
// bytes to `bytes`.
int ReadToEnd(int fd, std::string* bytes,
              size_t most = std::numeric_limits<size_t>::max());

// Reads up to `size` bytes from `offset` into `data`; fewer when the file ends first.
// `*got` is the number read, also on a failure.
int ReadFullyAt(int fd, char* data, size_t size, off_t offset, size_t* got);

}  // namespace door
