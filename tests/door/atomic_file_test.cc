// Putting a file in place whole: what a writer killed before its rename leaves is cleared by
// the next replace, and nothing else is.
#include "door/platform/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/temp_folder.h"

namespace door {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(ReplaceFileContentsTest, RemovesOnlyLeftoversOfItsOwnNamingThatNoLiveWriterHolds) {
  TempFolder folder;
  WriteFile(folder / "HIGH15.ANS", "old");
  const char* left_behind = ".HIGH15.ANS.k3x9q0zz";  // its writer was killed before the rename
  const char* being_written = ".HIGH15.ANS.a1b2c3d4";  // another node's writer is at work
  const char* not_ours[] = {".HIGH15.ANS.tmp", ".HIGH15.ANS.ABCDEFGH", "HIGH15.ANS.k3x9q0zz",
                            ".HIGH15.ASC.k3x9q0zz", ".HIGH15.ANS.k3x9q0zz1"};
  WriteFile(folder / left_behind, "half a bulletin");
  WriteFile(folder / being_written, "another half");
  for (const char* name : not_ours) WriteFile(folder / name, "someone else's");
  const int writer = ::open((folder / being_written).c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);

  PosixFileSystem files;
  ASSERT_FALSE(files.Replace(folder / "HIGH15.ANS", "new").Failed());
  EXPECT_EQ(ReadFile(folder / "HIGH15.ANS"), "new");
  std::set<std::string> expected{"HIGH15.ANS", being_written};
  for (const char* name : not_ours) expected.insert(name);
  EXPECT_EQ(Names(folder.Path()), expected);

  ::close(writer);  // the other writer is gone without renaming: the next replace clears it
  ASSERT_FALSE(files.Replace(folder / "HIGH15.ANS", "newer").Failed());
  expected.erase(being_written);
  EXPECT_EQ(Names(folder.Path()), expected);
}

}  // namespace
}  // namespace door
