// The file interface as the kit and the game use it, the same on the machine's files and on
// the fake's; then the fake's own faults, which the tests of saving rely on.
#include "door/platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "door/error_codes.h"
#include "door/platform/fake_file_system.h"
#include "door/platform/posix_file_system.h"
#include "tests/support/temp_folder.h"

namespace door {
namespace {

// One backend with a folder to work in.
class Backend {
 public:
  // The fixture deletes its backend through a pointer to this class, which needs the destructor to
  // be virtual.
  virtual ~Backend() = default;
  virtual FileSystem& Files() = 0;
  virtual std::filesystem::path Folder() const = 0;
  // Something at the path that only looks like a file.
  virtual void PutPipe(const std::filesystem::path& path) = 0;
};

// Real files in a temporary folder. folder_ is declared before files_, so it is destroyed after
// it.
class DiskBackend : public Backend {
 public:
  FileSystem& Files() override { return files_; }
  std::filesystem::path Folder() const override { return folder_.Path(); }
  void PutPipe(const std::filesystem::path& path) override {
    // A failed ASSERT returns from the function it stands in, which works here because PutPipe
    // returns nothing. The test itself would run on.
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  }

 private:
  test::TempFolder folder_;
  PosixFileSystem files_;
};

class MemoryBackend : public Backend {
 public:
  // The fake starts without the folder the tests work in, and opening or copying into a missing
  // folder fails, so it is added first.
  MemoryBackend() { files_.AddFolder("/play"); }
  FileSystem& Files() override { return files_; }
  std::filesystem::path Folder() const override { return "/play"; }
  void PutPipe(const std::filesystem::path& path) override {
    files_.PutSpecial(path, PathKind::kPipe);
  }

 private:
  FakeFileSystem files_;
};

// Each test here runs once for each backend, so that the fake cannot drift away from what the disk
// does. A test must use only files(), At() and the backend's own calls, and must not assume which
// backend it has.
class FileSystemContract : public ::testing::TestWithParam<bool> {
 protected:
  FileSystemContract() {
    if (GetParam()) {
      backend_ = std::make_unique<MemoryBackend>();
    } else {
      backend_ = std::make_unique<DiskBackend>();
    }
  }
  FileSystem& files() { return backend_->Files(); }
  std::filesystem::path At(const std::string& name) const { return backend_->Folder() / name; }

  // A failure is recorded here with its detail, but the test goes on with whatever pointer came
  // back. A test that uses the file at once should assert the pointer first.
  std::unique_ptr<OpenFile> Open(const std::string& name, OpenFor access, bool create) {
    OpenOptions options;
    options.access = access;
    options.create = create;
    std::unique_ptr<OpenFile> file;
    const FileStatus status = files().Open(At(name), options, &file);
    EXPECT_FALSE(status.Failed()) << status.detail;
    return file;
  }
  std::string Whole(const std::string& name) {
    // Reads at most 1 << 20 bytes, 1,048,576, and drops the status and the cut_short mark. It
    // suits the small files of these tests, not a check that reading succeeded.
    return files().ReadWholeFile(At(name), 1 << 20).bytes;
  }

  std::unique_ptr<Backend> backend_;
};

TEST_P(FileSystemContract, WritesAtOffsetsReadsBackAndTruncates) {
  const auto file = Open("PLAYERS.DAT", OpenFor::kReadingAndWriting, true);
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->WriteAt(0, "abcdef").Failed());
  EXPECT_FALSE(file->WriteAt(8, "XY").Failed());  // past the end: the gap reads as zeros
  int64_t size = 0;
  EXPECT_FALSE(file->Size(&size).Failed());
  // "abcdef" fills bytes 0 to 5, the gap is bytes 6 and 7, and "XY" ends at byte 9: ten bytes in
  // all.
  EXPECT_EQ(size, 10);
  std::string bytes;
  EXPECT_FALSE(file->ReadAt(4, 100, &bytes).Failed());
  // The length 6 is given because the literal holds zero bytes, at which a plain string would end.
  EXPECT_EQ(bytes, std::string("ef\0\0XY", 6));  // fewer than asked: the file ended
  // Reading wholly past the end is no failure. It gives no bytes, and what the string held from
  // the read before is gone.
  EXPECT_FALSE(file->ReadAt(20, 4, &bytes).Failed());
  EXPECT_EQ(bytes, "");
  EXPECT_FALSE(file->Truncate(3).Failed());
  EXPECT_FALSE(file->Close().Failed());
  EXPECT_EQ(Whole("PLAYERS.DAT"), "abc");
}

TEST_P(FileSystemContract, SaysWhatAPathIsAndRefusesWhatOnlyLooksLikeAFile) {
  // The pipe has the name of a real drop file, so only its kind can give it away.
  backend_->PutPipe(At("DOOR.SYS"));
  const auto made = Open("DATA.DAT", OpenFor::kWriting, true);
  EXPECT_EQ(files().KindOf(At("DATA.DAT")), PathKind::kFile);
  EXPECT_EQ(files().KindOf(At("DOOR.SYS")), PathKind::kPipe);
  EXPECT_EQ(files().KindOf(backend_->Folder()), PathKind::kFolder);
  EXPECT_EQ(files().KindOf(At("NONE.SYS")), PathKind::kMissing);

  std::unique_ptr<OpenFile> file;
  // Must come back at once with a refusal. A plain blocking open for reading would hang on a named
  // pipe until some process opened it for writing.
  const FileStatus pipe = files().Open(At("DOOR.SYS"), OpenOptions{}, &file);
  EXPECT_EQ(pipe.code, kErrPathFileAccess);
  EXPECT_EQ(pipe.detail, At("DOOR.SYS").string() + " is a named pipe, not a file");
  const FileStatus folder = files().Open(backend_->Folder(), OpenOptions{}, &file);
  EXPECT_EQ(folder.detail, backend_->Folder().string() + " is a folder, not a file");
  const FileStatus missing = files().Open(At("NONE.SYS"), OpenOptions{}, &file);
  EXPECT_EQ(missing.code, kErrFileNotFound);
  EXPECT_EQ(missing.system_error, ENOENT);
  // For a missing file the detail is the path alone; the code already tells what went wrong. For a
  // pipe or a folder the detail has to say it in words.
  EXPECT_EQ(missing.detail, At("NONE.SYS").string());
  OpenOptions create;
  create.create = true;
  // The create option makes a file but not the folders above it. The system gives ENOENT here too,
  // hence the same code as for a missing file.
  EXPECT_EQ(files().Open(At("NO/WHERE.DAT"), create, &file).code, kErrFileNotFound);
}

TEST_P(FileSystemContract, TheWholeFileReaderSaysWhenAFileIsBeyondItsLimit) {
  const auto file = Open("SETUP.DAT", OpenFor::kWriting, true);
  ASSERT_FALSE(file->WriteAt(0, "12345").Failed());
  const struct {
    size_t limit;
    std::string bytes;
    bool cut_short;
  } cases[] = {{4, "1234", true}, {5, "12345", false}, {6, "12345", false}, {0, "", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    const WholeFile whole = files().ReadWholeFile(At("SETUP.DAT"), c.limit);
    EXPECT_FALSE(whole.status.Failed());
    EXPECT_EQ(whole.bytes, c.bytes);
    EXPECT_EQ(whole.cut_short, c.cut_short);
    // The size is that of the file and not of the bytes returned: it stays 5 when the limit was 0.
    EXPECT_EQ(whole.size, 5);
  }
  const WholeFile missing = files().ReadWholeFile(At("NONE.DAT"), 10);
  // Keeps a file that could not be opened apart from one that failed later, while being read.
  EXPECT_TRUE(missing.failed_opening);
  EXPECT_EQ(missing.status.code, kErrFileNotFound);
}

TEST_P(FileSystemContract, ReplacesAppendsListsRenamesAndRemoves) {
  // The first Replace creates the file and the second takes its place: the target may exist or
  // not.
  EXPECT_FALSE(files().Replace(At("HIGH15.ANS"), "old").Failed());
  EXPECT_FALSE(files().Replace(At("HIGH15.ANS"), "new").Failed());
  EXPECT_EQ(Whole("HIGH15.ANS"), "new");
  EXPECT_FALSE(files().Append(At("GATWRT.ERR"), "one\r\n").Failed());
  EXPECT_FALSE(files().Append(At("GATWRT.ERR"), "two\r\n").Failed());
  EXPECT_EQ(Whole("GATWRT.ERR"), "one\r\ntwo\r\n");
  EXPECT_FALSE(files().Rename(At("HIGH15.ANS"), At("HIGH15.OLD")).Failed());
  std::vector<std::string> names;
  EXPECT_FALSE(files().List(backend_->Folder(), &names).Failed());
  // The order of a folder's entries is not fixed, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"GATWRT.ERR", "HIGH15.OLD"}));  // no leftovers
  EXPECT_FALSE(files().Remove(At("HIGH15.OLD")).Failed());
  EXPECT_EQ(files().Remove(At("HIGH15.OLD")).code, kErrFileNotFound);
  EXPECT_EQ(files().List(At("NONE"), &names).code, kErrFileNotFound);
  // One call makes both levels, the missing parent as well. Asking again for a folder that exists
  // is a success, so callers need not check first.
  EXPECT_FALSE(files().MakeFolders(At("league-out/deeper")).Failed());
  EXPECT_FALSE(files().MakeFolders(At("league-out")).Failed());  // already there
  EXPECT_EQ(files().KindOf(At("league-out/deeper")), PathKind::kFolder);
  // Only the failure is required here, not a particular code.
  EXPECT_TRUE(files().MakeFolders(At("GATWRT.ERR/below")).Failed());  // a file on the way
}

TEST_P(FileSystemContract, StampsMoveWithEveryChangeAndTellTwoNamesOfOneFile) {
  ASSERT_FALSE(files().Replace(At("PLAYERS.DAT"), "a").Failed());
  FileStamp first, again, changed;
  ASSERT_FALSE(files().Stamp(At("PLAYERS.DAT"), &first).Failed());
  ASSERT_FALSE(files().Stamp(At("PLAYERS.DAT"), &again).Failed());
  // Two stamps of an untouched file must be equal, otherwise a reader that compares them would see
  // changes that never happened.
  EXPECT_EQ(first, again);
  EXPECT_EQ(first.size, 1);
  ASSERT_FALSE(files().Append(At("PLAYERS.DAT"), "b").Failed());
  ASSERT_FALSE(files().Stamp(At("PLAYERS.DAT"), &changed).Failed());
  // The append takes the size from 1 to 2, so the stamps differ even where the clock is too coarse
  // to separate the two writes.
  EXPECT_NE(first, changed);
  EXPECT_EQ(files().Stamp(At("NONE.DAT"), &changed).code, kErrFileNotFound);
  ASSERT_FALSE(files().Replace(At("QUENSLST.DAT"), "q").Failed());
  // The second path is another spelling of the same file, with a "." in it. Comparing the two as
  // text would call them different.
  EXPECT_TRUE(files().SameFile(At("PLAYERS.DAT"), backend_->Folder() / "." / "PLAYERS.DAT"));
  EXPECT_FALSE(files().SameFile(At("PLAYERS.DAT"), At("QUENSLST.DAT")));
  EXPECT_FALSE(files().SameFile(At("PLAYERS.DAT"), At("NONE.DAT")));
}

TEST_P(FileSystemContract, ANewFileCanBeMadeOnlyNewAndAnOldOneEmptiedAsItOpens) {
  OpenOptions only_new;
  only_new.access = OpenFor::kWriting;
  only_new.create = true;
  // With create and exclusive together, the open succeeds only if this call makes the file.
  only_new.exclusive = true;
  only_new.permissions = 0600;
  std::unique_ptr<OpenFile> file;
  ASSERT_FALSE(files().Open(At("league.key"), only_new, &file).Failed());
  EXPECT_FALSE(file->WriteAt(0, "secret\n").Failed());
  EXPECT_FALSE(file->Sync().Failed());
  FileStamp stamp;
  EXPECT_FALSE(file->Stamp(&stamp).Failed());
  EXPECT_EQ(stamp.kind, PathKind::kFile);
  // No bit for group or others. The mask is checked instead of the full value, since the umask can
  // take bits away from the 0600 asked for but never add any.
  EXPECT_EQ(stamp.permissions & 0077, 0u);
  EXPECT_FALSE(file->Close().Failed());
  // The file just made is in the way now. The system error is checked, as it names the exact
  // reason.
  EXPECT_EQ(files().Open(At("league.key"), only_new, &file).system_error, EEXIST);

  OpenOptions emptied;
  emptied.access = OpenFor::kWriting;
  // No create here: the file must exist already, and opening it is enough to empty it, without a
  // single write.
  emptied.truncate = true;
  ASSERT_FALSE(files().Open(At("league.key"), emptied, &file).Failed());
  EXPECT_FALSE(file->Close().Failed());
  EXPECT_EQ(Whole("league.key"), "");
}

// The bits are set as given, whatever the umask, and the stamp shows them.
TEST_P(FileSystemContract, SetsAFilesPermissionsAsGiven) {
  ASSERT_FALSE(files().Replace(At("vr-node.sh"), "#!/bin/sh\n").Failed());
  // 0600 takes bits away from 0755 and 0644 adds some again, so a call that could only set or only
  // clear bits would fail.
  for (const unsigned permissions : {0755u, 0600u, 0644u}) {
    SCOPED_TRACE(permissions);
    EXPECT_FALSE(files().SetPermissions(At("vr-node.sh"), permissions).Failed());
    FileStamp stamp;
    ASSERT_FALSE(files().Stamp(At("vr-node.sh"), &stamp).Failed());
    EXPECT_EQ(stamp.permissions, permissions);
  }
  // Changing the permissions three times has left the contents alone.
  EXPECT_EQ(Whole("vr-node.sh"), "#!/bin/sh\n");
  const FileStatus missing = files().SetPermissions(At("NONE.SH"), 0755);
  EXPECT_EQ(missing.code, kErrFileNotFound);
  EXPECT_EQ(missing.detail, At("NONE.SH").string());
}

// Two opens in one process exclude each other as two nodes do.
TEST_P(FileSystemContract, ByteLocksOfTwoOpensExcludeEachOther) {
  const auto first = Open("VRPLAY.LCK", OpenFor::kReadingAndWriting, true);
  // Opened without create: both handles must stand for the same file, or their locks would never
  // meet.
  const auto second = Open("VRPLAY.LCK", OpenFor::kReadingAndWriting, false);
  // Every request here passes false and so gets its answer at once. A lock held by the other
  // handle comes back as Busy, which lets one thread play both nodes.
  EXPECT_FALSE(first->LockByte(0, LockMode::kShared, false).Failed());
  EXPECT_FALSE(second->LockByte(0, LockMode::kShared, false).Failed());
  // The shared mark of the first handle stands in the way. What the second handle holds itself
  // would not stop it.
  EXPECT_TRUE(second->LockByte(0, LockMode::kExclusive, false).Busy());
  // Each byte is locked on its own, so 77 is free while byte 0 is shared. The file is empty, so a
  // lock may lie past its end.
  EXPECT_FALSE(first->LockByte(77, LockMode::kExclusive, false).Failed());
  EXPECT_TRUE(second->LockByte(77, LockMode::kShared, false).Busy());
  first->UnlockByte(77);
  EXPECT_FALSE(second->LockByte(77, LockMode::kExclusive, false).Failed());
  EXPECT_FALSE(first->Close().Failed());  // closing lets go of every mark it held
  // Byte 0 was refused above while the first handle shared it. With that handle closed, the second
  // one can turn its own shared mark into an exclusive one.
  EXPECT_FALSE(second->LockByte(0, LockMode::kExclusive, false).Failed());
}

// What a move between two file systems does in place of a rename.
TEST_P(FileSystemContract, CopiesAFileAsNewWithItsBytesAndPermissions) {
  OpenOptions made;
  made.access = OpenFor::kWriting;
  made.create = true;
  made.permissions = 0600;
  std::unique_ptr<OpenFile> file;
  ASSERT_FALSE(files().Open(At("SUNRISE.vrl"), made, &file).Failed());
  // The zero byte in the middle, with the length 12 given, shows that the copy does not stop at
  // the end of a C string.
  ASSERT_FALSE(file->WriteAt(0, std::string("packet\0bytes", 12)).Failed());
  ASSERT_FALSE(file->Close().Failed());

  ASSERT_FALSE(files().Copy(At("SUNRISE.vrl"), At("SUNRISE.bad")).Failed());
  EXPECT_EQ(Whole("SUNRISE.bad"), std::string("packet\0bytes", 12));
  EXPECT_EQ(Whole("SUNRISE.vrl"), std::string("packet\0bytes", 12));
  FileStamp stamp;
  ASSERT_FALSE(files().Stamp(At("SUNRISE.bad"), &stamp).Failed());
  // The copy takes over the owner-only bits of the source; a private file must not become readable
  // to others by being moved.
  EXPECT_EQ(stamp.permissions, 0600u);
  // The copy is a file of its own and not a second name for the first, so removing or changing one
  // leaves the other.
  EXPECT_FALSE(files().SameFile(At("SUNRISE.vrl"), At("SUNRISE.bad")));

  ASSERT_FALSE(files().Replace(At("TAKEN.bad"), "older").Failed());
  // Copy never writes over a target that exists: the call fails with EEXIST, and "older" is still
  // there afterwards.
  EXPECT_EQ(files().Copy(At("SUNRISE.vrl"), At("TAKEN.bad")).system_error, EEXIST);
  EXPECT_EQ(Whole("TAKEN.bad"), "older");
  EXPECT_EQ(files().Copy(At("NONE.vrl"), At("NONE.bad")).code, kErrFileNotFound);
  // A missing source must not leave an empty target behind, which would later be in the way of a
  // real copy.
  EXPECT_EQ(files().KindOf(At("NONE.bad")), PathKind::kMissing);
}

TEST_P(FileSystemContract, TellsTheFolderItRunsIn) {
  std::filesystem::path folder;
  ASSERT_FALSE(files().CurrentFolder(&folder).Failed());
  EXPECT_TRUE(folder.is_absolute()) << folder;
  // A relative path is joined to the current folder, and neither path needs to exist. One that is
  // absolute already comes back unchanged.
  EXPECT_EQ(files().Absolute("league-out/a.pkt"), folder / "league-out/a.pkt");
  EXPECT_EQ(files().Absolute("/bbs/out"), "/bbs/out");
}

// false picks the disk and true the memory, as in the fixture's constructor. The names given here
// appear in the test output in place of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Backends, FileSystemContract, ::testing::Values(false, true),
                         [](const auto& backend) { return backend.param ? "Memory" : "Disk"; });

// The fake's faults.
class FakeFaults : public ::testing::Test {
 protected:
  // Ten bytes, each digit equal to its offset, so that a result shows at once which bytes were
  // written.
  FakeFaults() { files_.PutFile("/play/PLAYERS.DAT", "0123456789"); }
  // Opens the stored file without truncating it, so the tests write over the ten digits.
  std::unique_ptr<OpenFile> OpenForWriting() {
    OpenOptions options;
    options.access = OpenFor::kReadingAndWriting;
    std::unique_ptr<OpenFile> file;
    EXPECT_FALSE(files_.Open("/play/PLAYERS.DAT", options, &file).Failed());
    return file;
  }
  FakeFileSystem files_;
};

TEST_F(FakeFaults, ACurrentFolderThatCannotBeKnownLeavesARelativePathAsItIs) {
  // The first request for the current folder fails. Absolute has no status to report that with, so
  // it hands the path back as it was given.
  files_.FailAt(FakeFileSystem::Call::kCurrentFolder, 1, EACCES);
  EXPECT_EQ(files_.Absolute("league-out"), "league-out");
}

TEST_F(FakeFaults, AFullDiskTakesWhatFitsThenSaysSoAndReplacesNothing) {
  files_.FillAfter(14);  // 10 stored: room for four more bytes
  const auto file = OpenForWriting();
  EXPECT_FALSE(file->WriteAt(0, "ABCDEFGHIJ").Failed());  // over what is there: no room taken
  // Six bytes are asked for and four fit: "klmn" is stored and the call still reports a full disk.
  // A caller must not take the failure to mean that nothing was written.
  const FileStatus full = file->WriteAt(10, "klmnop");
  EXPECT_EQ(full.code, kErrDiskFull);
  EXPECT_EQ(full.detail, "/play/PLAYERS.DAT");
  EXPECT_EQ(files_.Bytes("/play/PLAYERS.DAT"), "ABCDEFGHIJklmn");
  EXPECT_EQ(files_.Replace("/play/HIGH15.ANS", "a bulletin").code, kErrDiskFull);
  // Unlike WriteAt, Replace is all or nothing: with no room for the new contents, not even a part
  // of the file appears.
  EXPECT_FALSE(files_.HasFile("/play/HIGH15.ANS"));
  EXPECT_EQ(files_.Append("/play/GATWRT.ERR", "x").code, kErrDiskFull);
}

TEST_F(FakeFaults, ACopyOntoAFullDiskLeavesWhatFitAndSaysSo) {
  files_.AddFolder("/bad");
  files_.FillAfter(14);  // 10 stored: room for four of the copy's ten bytes
  EXPECT_EQ(files_.Copy("/play/PLAYERS.DAT", "/bad/PLAYERS.DAT").code, kErrDiskFull);
  // A failed copy does leave its part behind, so whoever called it has to remove the target. The
  // source is untouched.
  EXPECT_EQ(files_.Bytes("/bad/PLAYERS.DAT"), "0123");
  EXPECT_EQ(files_.Bytes("/play/PLAYERS.DAT"), "0123456789");
  EXPECT_EQ(files_.Copy("/play/PLAYERS.DAT", "/nowhere/PLAYERS.DAT").code, kErrFileNotFound);
}

TEST_F(FakeFaults, ReadOnlyRefusesEveryChangeAndStillReads) {
  files_.SetReadOnly(true);
  std::unique_ptr<OpenFile> file;
  OpenOptions writing;
  writing.access = OpenFor::kReadingAndWriting;
  writing.create = true;
  // Refused at the open, because writing was asked for. A new file gets the same answer as an old
  // one, so no missing-file error hides the cause.
  EXPECT_EQ(files_.Open("/play/PLAYERS.DAT", writing, &file).system_error, EROFS);
  EXPECT_EQ(files_.Open("/play/NEW.DAT", writing, &file).system_error, EROFS);
  EXPECT_EQ(files_.Replace("/play/PLAYERS.DAT", "x").code, kErrPermissionDenied);
  EXPECT_EQ(files_.Append("/play/PLAYERS.DAT", "x").code, kErrPermissionDenied);
  EXPECT_EQ(files_.Remove("/play/PLAYERS.DAT").code, kErrPermissionDenied);
  EXPECT_EQ(files_.Rename("/play/PLAYERS.DAT", "/play/P").code, kErrPermissionDenied);
  EXPECT_EQ(files_.SetPermissions("/play/PLAYERS.DAT", 0600).code, kErrPermissionDenied);
  EXPECT_EQ(files_.Copy("/play/PLAYERS.DAT", "/play/P").code, kErrPermissionDenied);
  // Every refused call above left the bytes as they were, and reading needs no permission to
  // write.
  EXPECT_EQ(files_.ReadWholeFile("/play/PLAYERS.DAT", 100).bytes, "0123456789");
}

TEST_F(FakeFaults, TheNthCallOfAKindFailsOnceAndTheCallsAreCounted) {
  const auto file = OpenForWriting();
  files_.FailAt(FakeFileSystem::Call::kWrite, 2, EIO);
  EXPECT_FALSE(file->WriteAt(0, "a").Failed());
  // Only this second write fails. Nothing of it is stored, so byte 1 keeps its old digit, and the
  // next write succeeds again.
  const FileStatus failed = file->WriteAt(1, "b");
  EXPECT_EQ(failed.code, kErrDeviceIo);
  EXPECT_EQ(failed.system_error, EIO);
  EXPECT_FALSE(file->WriteAt(2, "c").Failed());
  EXPECT_EQ(files_.Bytes("/play/PLAYERS.DAT"), "a1c3456789");
  // The failed call is counted as well: three writes were asked for, though only two were stored.
  // Each kind has its own count, so the one open does not add to the writes.
  EXPECT_EQ(files_.Calls(FakeFileSystem::Call::kWrite), 3);
  EXPECT_EQ(files_.Calls(FakeFileSystem::Call::kOpen), 1);
}

}  // namespace
}  // namespace door
