// The data files are checked for writing before the title: a call that cannot save used to
// show the title and drop the caller at her first key, saying nothing.
#include "game/records/writable_check.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "door/error_codes.h"
#include "door/platform/fake_file_system.h"
#include "door/run_end.h"

namespace game {
namespace {

using Call = door::FakeFileSystem::Call;

TEST(WritableCheck, TheFirstFileOrFolderTheDoorCannotWriteIsNamedWithTheReason) {
  const std::vector<WrittenFile> written = {
      {"/pf/PLAYERS.DAT", true}, {"/pf/QUENSLST.DAT", true}, {"/pf/VRPLAY.LCK", false}};
  const struct {
    const char* what;
    std::vector<const char*> present;
    int failing_open;  // the nth open from now fails with EACCES; 0: none
    bool read_only;
    const char* detail;  // empty: all can be written
  } cases[] = {
      {"all there and writable", {"PLAYERS.DAT", "QUENSLST.DAT", "VRPLAY.LCK"}, 0, false, ""},
      {"a new play folder", {}, 0, false, ""},
      {"the players file is another's", {"PLAYERS.DAT", "QUENSLST.DAT"}, 1, false,
       "/pf/PLAYERS.DAT cannot be written: Permission denied"},
      {"the lock file is another's", {"PLAYERS.DAT", "QUENSLST.DAT", "VRPLAY.LCK"}, 3, false,
       "/pf/VRPLAY.LCK cannot be written: Permission denied"},
      {"a folder the players file cannot be made in", {}, 1, false,
       "/pf cannot be written, and PLAYERS.DAT is to be made there: "
       "Permission denied"},
      {"a read-only mount", {"PLAYERS.DAT"}, 0, true,
       "/pf/PLAYERS.DAT cannot be written: Read-only file system"},
      // Files that are there and writable need no new file in the folder; a missing lock file
      // is only not used.
      {"all there, the folder closed", {"PLAYERS.DAT", "QUENSLST.DAT"}, 0, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    door::FakeFileSystem files;
    files.AddFolder("/pf");
    for (const char* name : c.present) files.PutFile(std::string("/pf/") + name, "x");
    if (c.failing_open > 0) files.FailAt(Call::kOpen, c.failing_open, EACCES);
    files.SetReadOnly(c.read_only);
    try {
      CheckWritable(files, written, ".VRWRITE.1", 230);
      EXPECT_STREQ(c.detail, "");
    } catch (const door::RuntimeFailure& failure) {
      EXPECT_EQ(failure.Location(), 230);
      EXPECT_EQ(failure.Code(), c.read_only ? door::ErrorCodeFromErrno(EROFS)
                                            : door::kErrPermissionDenied);
      EXPECT_EQ(failure.Detail(), c.detail);
    }
    for (const char* name : c.present) EXPECT_EQ(files.Bytes(std::string("/pf/") + name), "x");
    EXPECT_FALSE(files.HasFile("/pf/.VRWRITE.1")) << "the probe was left behind";
  }
}

TEST(WritableCheck, AFolderIsTriedOnceForAllTheFilesToBeMadeInIt) {
  door::FakeFileSystem files;
  files.AddFolder("/pf");
  files.AddFolder("/other");
  CheckWritable(files, {{"/pf/PLAYERS.DAT", true}, {"/pf/QUENSLST.DAT", true},
                        {"/other/LEAGUE.DAT", true}},
                ".VRWRITE.1", 230);
  EXPECT_EQ(files.Calls(Call::kOpen), 2) << "one probe for /pf, one for /other";
  EXPECT_EQ(files.Calls(Call::kRemove), 2);
}

TEST(WritableCheck, AProbeLeftByAKilledDoorIsTakenOver) {
  door::FakeFileSystem files;
  files.AddFolder("/pf");
  files.PutFile("/pf/.VRWRITE.1", "");
  CheckWritable(files, {{"/pf/PLAYERS.DAT", true}}, ".VRWRITE.1", 230);
  EXPECT_FALSE(files.HasFile("/pf/.VRWRITE.1"));
}

}  // namespace
}  // namespace game
