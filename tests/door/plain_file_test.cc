// Every reader of the kit refuses what only looks like a file: a named pipe (which would hold
// the door until someone wrote into it), a device, a folder. Each is an error naming what the
// path is, at the reader's own location, and nothing waits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "door/configuration.h"
#include "door/dropfiles/drop_file_io.h"
#include "door/error_codes.h"
#include "door/file_failure.h"
#include "door/file_lock.h"
#include "door/platform/posix_file_system.h"
#include "door/run_end.h"
#include "tests/support/temp_folder.h"

namespace door {
namespace {

// Runs six readers against three paths, each reader with location 7, so one set of expectations
// fits all eighteen pairs. A new reader of the kit belongs in the table.
TEST(PlainFile, EveryReaderRefusesAPipeADeviceAndAFolderAtItsLocation) {
  test::TempFolder folder;
  const std::filesystem::path pipe = folder / "DOOR.SYS";
  // Nobody opens the other end, so a reader that opened the pipe in the ordinary blocking way
  // would hang the test here instead of failing it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const std::filesystem::path device = folder / "USERS";
  // The link is followed to judge what the path is, yet the message must name the link itself and
  // not its target.
  std::filesystem::create_symlink("/dev/zero", device);  // reads for ever
  const std::filesystem::path sub = folder / "PCBOARD.DAT";
  std::filesystem::create_directory(sub);

  PosixFileSystem files;
  const struct {
    const char* reader;
    std::function<void(const std::filesystem::path&)> read;
  } readers[] = {
      {"configuration lines", [&](const auto& p) { ReadTextLines(files, p, 7, 8); }},
      {"whole drop file", [&](const auto& p) { dropfiles::ReadWholeFile(files, p, 7); }},
      {"record at an offset",
       [&](const auto& p) { dropfiles::ReadBytesAt(files, p, 128, 64, 7); }},
      {"record written back", [&](const auto& p) { dropfiles::WriteBytesAt(files, p, 0, "x", 7); }},
      {"record file",
       [&](const auto& p) {
         // Open reports trouble in its return value, and CheckFile turns that into the exception
         // the loop expects. Asking to create the file must not get round the refusal when
         // something else already has the name.
         std::unique_ptr<OpenFile> file;
         OpenOptions options;
         options.access = OpenFor::kReadingAndWriting;
         options.create = true;
         CheckFile(files.Open(p, options, &file), 7);
       }},
      {"lock file", [&](const auto& p) { FileLock(files, p, LockMode::kShared, 7); }},
  };
  const struct {
    std::filesystem::path path;
    const char* said;
  } things[] = {
      {pipe, " is a named pipe, not a file"},
      {device, " is a character device, not a file"},
      {sub, " is a folder, not a file"},
  };
  for (const auto& reader : readers) {
    for (const auto& thing : things) {
      SCOPED_TRACE(std::string(reader.reader) + " of " + thing.path.string());
      try {
        reader.read(thing.path);
        ADD_FAILURE() << "read it";
      } catch (const RuntimeFailure& failure) {
        EXPECT_EQ(failure.Code(), kErrPathFileAccess);
        EXPECT_EQ(failure.Location(), 7);
        // The detail is compared whole: the path as it was passed in, then the words for its kind.
        EXPECT_EQ(failure.Detail(), thing.path.string() + thing.said);
      }
    }
  }
}

// The descriptor this process holds open on the path, -1 when there is none.
int DescriptorOf(const std::filesystem::path& path) {
  // Linux keeps one link here for each open descriptor, named by its number and pointing at the
  // full path. The comparison is by path text, so a relative path or one that runs through a link
  // would give -1.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // The overload with an error code does not throw: a descriptor gone since the listing gives an
    // empty path, which matches nothing, and the search goes on.
    if (std::filesystem::read_symlink(entry.path(), error) == path) {
      return std::stoi(entry.path().filename().string());
    }
  }
  return -1;
}

TEST(PlainFile, AFileOpensAndBlocksAsUsual) {
  test::TempFolder folder;
  test::WriteFile(folder / "DOOR.SYS", "COM1:\r\n");
  PosixFileSystem files;
  std::unique_ptr<OpenFile> file;
  ASSERT_FALSE(files.Open(folder / "DOOR.SYS", OpenOptions{}, &file).Failed());
  // The file object must still be alive here, because the flags are read from its own descriptor.
  const int fd = DescriptorOf(folder / "DOOR.SYS");
  ASSERT_GE(fd, 0);
  // O_NONBLOCK is the usual way to open a pipe without waiting; it must not be left on an ordinary
  // file.
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  // Close-on-exec keeps the descriptor from leaking into a program the process starts.
  EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  // A missing file comes back as a code and is not thrown. This reuses the same pointer, so it has
  // to follow the descriptor checks.
  EXPECT_EQ(files.Open(folder / "NONE.SYS", OpenOptions{}, &file).code, kErrFileNotFound);
}

TEST(PlainFile, ADropFileBeyondTheBoundIsRefusedNotReadCut) {
  test::TempFolder folder;
  PosixFileSystem files;
  // Seven bytes of first line plus 2 * 1048576 make the 2097159 named in the message. The start
  // looks like a proper drop file, so a reader that cut it at the bound would go on with partial
  // data.
  const std::string big = "COM1:\r\n" + std::string(2 * 1024 * 1024, 'x');
  test::WriteFile(folder / "DOOR.SYS", big);
  try {
    dropfiles::ReadWholeFile(files, folder / "DOOR.SYS", 140);
    ADD_FAILURE() << "read it";
  } catch (const RuntimeFailure& failure) {
    EXPECT_EQ(failure.Code(), kErrOverflow);
    EXPECT_EQ(failure.Location(), 140);
    EXPECT_NE(failure.Detail().find(" is 2097159 bytes; the door reads 1048576 bytes at most"),
              std::string::npos)
        << failure.Detail();
  }
  // Exactly the bound is still a drop file.
  test::WriteFile(folder / "DOOR.SYS", std::string(1024 * 1024, '\n'));
  // The bound is inclusive: 1048576 bytes are read and one more would be too many. The equal size
  // also shows that line feeds come through unconverted.
  EXPECT_EQ(dropfiles::ReadWholeFile(files, folder / "DOOR.SYS", 140).size(), 1024u * 1024u);
}

}  // namespace
}  // namespace door
