/*
 * Checks on a real file system how DOOR.SYS is replaced after a call. The fixture copies one drop
 * file into a temporary folder, and most tests read it, set 45 minutes, write it back and compare
 * it with a fixture. Around that they arrange what decides between renaming a new file into place
 * and writing into the old one: permissions, links, ownership and a folder closed to writing.
 * Inode numbers and the count of folder entries tell which way was taken and whether anything was
 * left behind.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "door/kit_locations.h"
#include "door/run_end.h"
#include "tests/door/dropfiles/drop_file_test_support.h"

namespace door::testing {
namespace {

namespace fs = std::filesystem;

// A DOOR.SYS read and written back with other minutes; `before` is what the BBS wrote.
class WriteBack : public ::testing::Test {
 protected:
  void SetUp() override { path_ = folder_.Copy("door52.sys", "DOOR.SYS"); }

  void ReadAndWrite(const fs::path& read_from) {
    CallInfo call;
    auto format = harness_.Read(read_from, call);
    // The expected fixture was made for 45 minutes, so the two must change together.
    call.MinutesLeft = 45;
    format->Write(call);
  }

  // lstat does not follow a symbolic link, so the number belongs to the name itself and not to a
  // link's target.
  static ino_t Inode(const fs::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_ino;
  }

  // Counting the folder's entries before and after a write reveals a temporary file that was not
  // removed.
  size_t Entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder_.Path()), {}));
  }

  TempFolder folder_;
  ReaderHarness harness_;
  fs::path path_;
};

TEST_F(WriteBack, ANewFileIsRenamedIntoPlaceWithTheOldPermissions) {
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const ino_t old_inode = Inode(path_);
  const size_t entries = Entries();
  ReadAndWrite(path_);
  EXPECT_EQ(Bytes(path_), Bytes(Fixture("door52.expected")));
  // The new file exists beside the old one until the rename, so the two cannot share an inode
  // number.
  EXPECT_NE(Inode(path_), old_inode);
  EXPECT_EQ(fs::status(path_).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(), entries);  // nothing left beside it
}

TEST_F(WriteBack, ASymbolicLinkIsWrittenThroughAndStaysALink) {
  fs::rename(path_, folder_ / "node1.sys");
  // The target is relative, so it is looked up from the link's own folder.
  fs::create_symlink("node1.sys", path_);
  ReadAndWrite(path_);
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(Bytes(folder_ / "node1.sys"), Bytes(Fixture("door52.expected")));
}

TEST_F(WriteBack, AFileWithOtherHardLinksIsWrittenInPlace) {
  fs::create_hard_link(path_, folder_ / "copy.sys");
  const ino_t old_inode = Inode(path_);
  ReadAndWrite(path_);
  // A rename would leave copy.sys with the old contents, so the file must keep its inode and take
  // the new bytes itself.
  EXPECT_EQ(Inode(path_), old_inode);
  EXPECT_EQ(Bytes(folder_ / "copy.sys"), Bytes(Fixture("door52.expected")));
}

TEST_F(WriteBack, AFolderThatCannotBeWrittenStillGetsTheFileInPlace) {
  // The door runs as a user who may write the drop file but not its folder.
  fs::permissions(path_, fs::perms::all);
  // Others may enter and list the folder but not create files in it, so the child can reach the
  // drop file yet cannot put a new one beside it.
  fs::permissions(folder_.Path(), fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
  const bool superuser = ::geteuid() == 0;
  if (!superuser) fs::permissions(folder_.Path(), fs::perms::owner_write, fs::perm_options::remove);
  // Giving up the superuser's identity cannot be undone, so it happens in a child process. An
  // ordinary user loses the write bit on the folder instead.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The group is dropped first, because after setuid the process may no longer change it. The
  // child leaves by _exit, so it runs no destructors that would delete the parent's folder. Exit
  // code 2 means the identity could not be changed, 3 that the write threw.
  if (child == 0) {
    // The superuser writes any folder, so the write runs as an ordinary user.
    if (superuser && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    try {
      ReadAndWrite(path_);
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // This comes before the assertions, which may leave the test early, so that the folder can still
  // be emptied and removed.
  fs::permissions(folder_.Path(), fs::perms::owner_all, fs::perm_options::add);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Bytes(path_), Bytes(Fixture("door52.expected")));
}

TEST_F(WriteBack, TheBbsKeepsOwningItsFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file away";
  ASSERT_EQ(::chown(path_.c_str(), 65534, 65534), 0);
  ReadAndWrite(path_);
  struct stat status {};
  ::stat(path_.c_str(), &status);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65534u);
  EXPECT_EQ(Bytes(path_), Bytes(Fixture("door52.expected")));
}

// A write that fails halfway (here a file-size limit, as a full disk would) leaves the BBS its
// old drop file whole, and nothing beside it.
TEST_F(WriteBack, AFailedWriteLeavesTheOldFileWhole) {
  CallInfo call;
  auto format = harness_.Read(path_, call);
  call.MinutesLeft = 45;
  const std::string before = Bytes(path_);
  const size_t entries = Entries();

  // By default SIGXFSZ kills the process. When it is ignored, the write that passes the limit
  // fails with an error instead.
  struct sigaction ignore {}, saved {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &saved);
  struct rlimit old_limit {};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  struct rlimit small = old_limit;
  // Only the soft limit is lowered, so an ordinary user can raise it again afterwards.
  small.rlim_cur = 64;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // Stays 0 if the write does not throw, which then fails the comparison below. The comparisons
  // wait until the limit and the signal handler are restored, since the limit covers every file
  // this process writes.
  int location = 0;
  try {
    format->Write(call);
  } catch (const RuntimeFailure& failure) {
    location = failure.Location();
  }
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::sigaction(SIGXFSZ, &saved, nullptr);

  EXPECT_EQ(location, location::kWriteDoorSys);
  EXPECT_EQ(Bytes(path_), before);
  EXPECT_EQ(Entries(), entries);
}

TEST_F(WriteBack, ADoorSysBesideUserInfoIsFoundWhateverItsCase) {
  fs::rename(path_, folder_ / "Door.Sys");
  folder_.Copy("userinfo/userinfo.dat", "USERINFO.DAT");
  CallInfo call;
  harness_.Read(folder_ / "USERINFO.DAT", call);
  // An assertion that stops the test, because the next line indexes the list.
  ASSERT_EQ(harness_.checks.size(), 2u);
  EXPECT_EQ(harness_.checks[0], std::make_pair(folder_ / "Door.Sys", location::kCheckDoorSys));
  EXPECT_EQ(call.City, "London, UK");
}

}  // namespace
}  // namespace door::testing
