#include "door/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "door/error_codes.h"
#include "door/platform/posix_file_system.h"
#include "door/run_end.h"
#include "tests/support/temp_folder.h"

namespace door {
namespace {

namespace fs = std::filesystem;

class FileLockTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = folder_ / "PLAYERS.DAT"; }

  // What another node would get if it asked now, without waiting: tried from a child
  // process, which shares none of this process's locks.
  bool OtherNodeCouldLock(LockMode mode) {
    const pid_t child = ::fork();
    if (child == 0) {
      const int descriptor = ::open(path_.c_str(), O_RDONLY);
      const int operation = (mode == LockMode::kShared ? LOCK_SH : LOCK_EX) | LOCK_NB;
      ::_exit(descriptor >= 0 && ::flock(descriptor, operation) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  test::TempFolder folder_;
  fs::path path_;
  PosixFileSystem files_;
};

TEST_F(FileLockTest, ReadersShareWritersExclude) {
  {
    FileLock reader(files_, path_, LockMode::kShared, 250);
    EXPECT_TRUE(fs::exists(path_));  // created empty, as the data operations would
    EXPECT_TRUE(OtherNodeCouldLock(LockMode::kShared));
    EXPECT_FALSE(OtherNodeCouldLock(LockMode::kExclusive));
  }
  {
    FileLock writer(files_, path_, LockMode::kExclusive, 250);
    EXPECT_FALSE(OtherNodeCouldLock(LockMode::kShared));
    EXPECT_FALSE(OtherNodeCouldLock(LockMode::kExclusive));
  }
  EXPECT_TRUE(OtherNodeCouldLock(LockMode::kExclusive));
}

TEST_F(FileLockTest, SurvivesTheFileBeingOpenedAndClosedUnderIt) {
  FileLock writer(files_, path_, LockMode::kExclusive, 250);
  // The record operations under the lock open and close the file; a per-process lock
  // (fcntl) would be dropped by the first close.
  const int data = ::open(path_.c_str(), O_RDWR);
  ASSERT_GE(data, 0);
  ::close(data);
  EXPECT_FALSE(OtherNodeCouldLock(LockMode::kShared));
}

TEST_F(FileLockTest, LocksAnOpenFileTheCallerKeeps) {
  std::unique_ptr<OpenFile> data;
  OpenOptions options;
  options.access = OpenFor::kReadingAndWriting;
  options.create = true;
  ASSERT_FALSE(files_.Open(path_, options, &data).Failed());
  {
    FileLock writer(*data, LockMode::kExclusive, 250);
    EXPECT_FALSE(OtherNodeCouldLock(LockMode::kShared));
  }
  EXPECT_TRUE(OtherNodeCouldLock(LockMode::kExclusive));
  EXPECT_FALSE(data->WriteAt(0, "x").Failed());  // still open: the caller closes it
  EXPECT_FALSE(data->Close().Failed());
}

TEST_F(FileLockTest, AWaitingNodeGetsTheLockWhenTheHolderLetsGo) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  auto holder = std::make_unique<FileLock>(files_, path_, LockMode::kExclusive, 250);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    FileLock waiter(files_, path_, LockMode::kExclusive, 250);  // blocks until the parent lets go
    ::_exit(::write(ready[1], "k", 1) == 1 ? 0 : 1);
  }
  ::close(ready[1]);
  holder.reset();
  char byte = 0;
  EXPECT_EQ(::read(ready[0], &byte, 1), 1);  // the child's wait ended in the lock
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(ready[0]);
}

TEST_F(FileLockTest, AFolderThatIsNotThereIsPathNotFoundAtTheCallersLocation) {
  try {
    FileLock lock(files_, folder_ / "missing" / "PLAYERS.DAT", LockMode::kShared, 251);
    ADD_FAILURE() << "locked";
  } catch (const RuntimeFailure& failure) {
    EXPECT_EQ(failure.Code(), ErrorCodeFromErrno(ENOENT));
    EXPECT_EQ(failure.Location(), 251);
  }
}

}  // namespace
}  // namespace door
