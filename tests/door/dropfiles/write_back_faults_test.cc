// Handing a drop file back on a disk that fails, with the files in memory: the BBS's file is
// left as it wrote it, and the failure is the disk's, at the writer's location.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "door/error_codes.h"
#include "door/kit_locations.h"
#include "door/platform/fake_file_system.h"
#include "door/run_end.h"
#include "tests/door/dropfiles/drop_file_test_support.h"

namespace door::testing {
namespace {

// Runs each of five formats against each of three faults, 15 pairs in all, every one with a new
// file system and a new call.
TEST(WriteBackFaults, TheBbssFileStaysAsItWasWhenItCannotBeReplaced) {
  const struct {
    const char* fixture;
    const char* name;
    // The location belongs to the format and the error code to the fault, so each pair checks both
    // independently.
    int write_location;
  } formats[] = {
      {"door52.sys", "DOOR.SYS", location::kWriteDoorSys},
      {"callinfo.bbs", "CALLINFO.BBS", location::kWriteCallInfoBbs},
      {"dorinfo1.def", "DORINFO1.DEF", location::kWriteDorinfo},
      {"sfdoors.dat", "SFDOORS.DAT", location::kWriteSfDoors},
      {"tribbs.sys", "TRIBBS.SYS", location::kWriteTriBbs},
  };
  const struct {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. The second argument
    // is the size of the file already stored, which the full disk uses as its limit.
    void (*put)(FakeFileSystem& files, int64_t stored);
    int code;
  } faults[] = {
      {"the disk is full", [](FakeFileSystem& f, int64_t stored) { f.FillAfter(stored); },
       kErrDiskFull},
      {"mounted read-only", [](FakeFileSystem& f, int64_t) { f.SetReadOnly(true); },
       kErrPermissionDenied},
      {"the replace fails",
       [](FakeFileSystem& f, int64_t) { f.FailAt(FakeFileSystem::Call::kReplace, 1, EIO); },
       kErrDeviceIo},
  };
  for (const auto& format : formats) {
    for (const auto& fault : faults) {
      SCOPED_TRACE(std::string(format.name) + ", " + fault.what);
      FakeFileSystem files;
      const std::string path = std::string("/bbs/") + format.name;
      const std::string bbs_wrote = Bytes(Fixture(format.fixture));
      files.PutFile(path, bbs_wrote);
      FakeClock clock;
      clock.SetWallTime(WallTime{2026, 12, 23, 10, 10, 0});
      const Environment environment;
      DropFileContext context{nullptr, environment, files, &clock, {}};
      // The format is chosen from the path in capitals.
      auto reader = SelectDropFileFormat(dropfiles::Upper(path));
      ASSERT_NE(reader, nullptr);
      CallInfo call;
      reader->Read(path, call, context);
      call.MinutesLeft = 45;
      // The fault is set only after the read has succeeded, so that it can strike nothing but the
      // write.
      fault.put(files, static_cast<int64_t>(bbs_wrote.size()));
      try {
        reader->Write(call);
        ADD_FAILURE() << "written";
      } catch (const RuntimeFailure& failure) {
        EXPECT_EQ(failure.Code(), fault.code);
        EXPECT_EQ(failure.Location(), format.write_location);
        // The detail is the drop file's own path alone, even when the step that failed was the
        // replace.
        EXPECT_EQ(failure.Detail(), path);
      }
      // Checked after the failure has been caught, so it sees the file as the BBS would find it.
      EXPECT_EQ(files.Bytes(path), bbs_wrote);
    }
  }
}

}  // namespace
}  // namespace door::testing
