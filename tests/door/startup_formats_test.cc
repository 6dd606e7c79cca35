// A start-up from each drop-file format in a node's folder: the configuration file names the drop
// file through the environment's tokens, Start reads it, and Exit writes it back.
// In memory, but the started call's cases, which are on the disk: a second kit ends the same
// call over the node's folder, and the folder is taken away under the call.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "tests/door/dropfiles/drop_file_test_support.h"
#include "tests/support/door_access.h"

namespace door::testing {
namespace {

struct FormatStart {
  const char* name;
  const char* fixture;
  const char* as;           // where the BBS puts it, under the folder
  const char* config_line;  // the configuration file's first line
  const char* expected;     // nullptr: never written back, stays as it was
  int16_t kind;
  int32_t minutes_left;     // what the expected file says is left
  const char* companion = nullptr;
  const char* companion_as = nullptr;
  const char* extra_config = "";  // lines 5 and 6, for GTUSER.BBS
  // The wall clock when the door starts; the call then lasts until the minutes left are reached.
  WallTime start_time{2026, 12, 23, 10, 10, 0};
  int32_t time_adjust = 0;          // what the sysop's keys took off (negative: gave)
  int32_t minutes_online = -1;      // the count a BBS's record expects back, when it has one
  std::function<void(const MemoryFolder&)> setup = nullptr;     // the BBS's other files
  std::vector<std::pair<std::string, std::string>> also = {};   // file, expected fixture
};

// A PCBoard node: PCBOARD.DAT naming the users file with DOS separators, the users file under
// main/, PCBOARD.SYS under the name given.
void PcboardNode(const MemoryFolder& folder, const std::string& sys_as,
                 const std::string& dat_as) {
  folder.Copy("pcboard/pcboard.sys", sys_as);
  folder.Copy("pcboard/main/users", "main/users");
  std::string users = (folder / "main").string() + "/USERS";
  for (char& c : users) {
    if (c == '/') c = '\\';
  }
  std::string dat = Bytes(Fixture("pcboard/pcboard.dat"));
  dat.replace(dat.find("@USERS@"), 7, users);
  folder.Put(folder / dat_as, dat);
}

void PrintTo(const FormatStart& start, std::ostream* out) { *out << start.name; }

class StartupFromEachFormat : public ::testing::TestWithParam<FormatStart> {};

TEST_P(StartupFromEachFormat, DoorInitReadsTheDropFileAndDoorExitWritesItBack) {
  const FormatStart& start = GetParam();
  FakePlatform platform;
  const MemoryFolder folder(platform.memory_files, "/bbs");
  const auto drop_file = folder.Copy(start.fixture, start.as);
  const std::string before = folder.Read(drop_file);
  if (start.companion != nullptr) folder.Copy(start.companion, start.companion_as);
  if (start.setup) start.setup(folder);
  folder.Put(folder / "vr.cfg", std::string(start.config_line) +
                                    "\r\nSynchronet\r\nJane\r\nSysop\r\n" + start.extra_config);
  const Environment environment{{"PCBDIR", folder.Path().string() + "/"}, {"PCBNODE", "7"}};

  platform.clock.SetWallTime(start.start_time);
  Door door(platform.Get());
  door::DoorAccess(door).End().SetLogDirectory(folder.Path());
  const int exit_code = door.Run([&] {
    door.Start({(folder / "vr.cfg").string(), "/FD"}, environment);
    CallInfo& call = door::DoorAccess(door).Call();
    EXPECT_EQ(call.BbsKind, start.kind);
    EXPECT_EQ(call.DropFilePath, drop_file.string());
    EXPECT_EQ(call.BbsProgramName, "Synchronet");
    if (start.kind != kBbsTriBbs) {  // TRIBBS.SYS names its own sysop
      EXPECT_EQ(call.SysopName, "Jane Sysop");
    }
    EXPECT_FALSE(call.LocalMode);  // /FD: the caller is on the standard streams
    EXPECT_TRUE(platform.line.IsOpen());
    if (start.kind == kBbsGtUser) {
      EXPECT_EQ(call.PortNumber, 2);  // from the configuration file's lines 5 and 6
      EXPECT_EQ(call.NodeNumber, 3);
    }
    EXPECT_TRUE(platform.line.LastOpenRequest().use_fossil);
    EXPECT_EQ(static_cast<uint16_t>(call.FossilStatus), kFossilSignature);
    // The caller spends the minutes the BBS is to get back as used.
    call.TimeAdjust = start.time_adjust;
    platform.clock.Advance(std::chrono::minutes(
        std::max(0, call.MinutesAllowed - start.time_adjust - start.minutes_left)));
    call.MinutesLeft = start.minutes_left;
    if (start.minutes_online >= 0) call.MinutesOnline = start.minutes_online;
    door.Exit(Ending::kFarewell);
  });
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(folder.Read(drop_file), start.expected ? Bytes(Fixture(start.expected)) : before);
  if (start.companion != nullptr) {
    EXPECT_EQ(folder.Read(folder / start.companion_as), Bytes(Fixture(start.companion)));
  }
  for (const auto& [file, expected] : start.also) {
    EXPECT_EQ(folder.Read(folder / file), Bytes(Fixture(expected))) << file;
  }
  EXPECT_FALSE(folder.Has(folder / "GATWRT.ERR")) << folder.Read(folder / "GATWRT.ERR");
  EXPECT_FALSE(platform.line.IsOpen());
  EXPECT_EQ(platform.line.CloseCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, StartupFromEachFormat,
    ::testing::Values(
        FormatStart{"DoorSys", "door52.sys", "DOOR.SYS", "%PCBDIR%DOOR.SYS", "door52.expected",
                    kBbsDoorSys, 45},
        FormatStart{"DoorSysLowerCaseTokens", "door31.sys", "door.sys", "  %pcbdir%door.sys  ",
                    "door31.expected", kBbsDoorSys, 32757},
        // Minutes online are recounted at the end: logged on at 14:30, left at 10:20 the
        // next day.
        FormatStart{"CallInfoBbs", "callinfo.bbs", "CALLINFO.BBS", "%PCBDIR%CALLINFO.BBS",
                    "callinfo.startup.expected", kBbsCallInfoBbs, 80},
        FormatStart{"Dorinfo", "DORINFO2.DEF", "DORINFO2.DEF", "%PCBDIR%DORINFO2.DEF",
                    "dorinfo13.expected", kBbsDorinfo, 40},
        // Says the call is local; /FD still puts it on the standard streams.
        FormatStart{"DorinfoBackslashesAndNode", "dorinfo1.def", "node7/dorinfo1.def",
                    "%PCBDIR%node%PCBNODE%\\dorinfo1.def", "dorinfo12.expected", kBbsDorinfo, 25},
        FormatStart{"SfDoors", "sfdoors.dat", "SFDOORS.DAT", "%PCBDIR%SFDOORS.DAT",
                    "sfdoors.expected", kBbsSfDoors, 70},
        FormatStart{"UserInfoWithDoorSysBeside", "userinfo/userinfo.dat", "userinfo.dat",
                    "%PCBDIR%userinfo.dat", "userinfo.expected", kBbsUserInfo, 50,
                    "userinfo/DOOR.SYS", "DOOR.SYS"},
        FormatStart{"GtUser", "gtuser.bbs", "GTUSER.BBS", "%PCBDIR%GTUSER.BBS", nullptr,
                    kBbsGtUser, 1, nullptr, nullptr, "2\r\n3\r\n"},
        FormatStart{"TriBbs", "tribbs.sys", "TRIBBS.SYS", "%PCBDIR%TRIBBS.SYS", "tribbs.expected",
                    kBbsTriBbs, 90},
        FormatStart{"Door32Sys", "door32.sys", "door32.sys", "%PCBDIR%door32.sys", nullptr,
                    kBbsDoor32Sys, 10},
        // Logged on at 14:05 with 57 minutes; 24 minutes in the door bring the clock to 14:14.
        FormatStart{"PcboardSys", "pcboard/pcboard.sys", "PCBOARD.SYS", "%PCBDIR%PCBOARD.SYS",
                    "pcboard/pcboard.sys.expected", kBbsPcboardSys, 33, nullptr, nullptr, "",
                    WallTime{2026, 12, 23, 13, 50, 0}, 0, 9,
                    [](const MemoryFolder& folder) {
                      PcboardNode(folder, "PCBOARD.SYS", "PCBOARD.DAT");
                    },
                    {{"main/users", "pcboard/main/users"}}},
        // USERS.SYS stamps the time it is written: the call ends at 10:10, with ten minutes
        // given by the sysop.
        FormatStart{"UsersSys", "pcboard/users285.sys", "users.sys", "%PCBDIR%users.sys",
                    "pcboard/users285.expected", kBbsUsersSys, 33, nullptr, nullptr, "",
                    WallTime{2026, 12, 23, 9, 36, 0}, -10, 9,
                    [](const MemoryFolder& folder) {
                      PcboardNode(folder, "pcboard.sys", "pcboard.dat");
                    },
                    {{"main/users", "pcboard/main/users.after-users-sys"}}}));

}  // namespace
}  // namespace door::testing

namespace door::testing {
namespace {

// A DOOR.SYS call started in a node folder, the GATWRT.ERR kept outside it.
class StartedCall : public ::testing::Test {
 protected:
  StartedCall() {
    drop_file_ = folder_.Copy("door52.sys", "node1/DOOR.SYS");
    PutBytes(folder_ / "vr.cfg", (folder_ / "node1/DOOR.SYS").string() + "\r\nSynchronet\r\nJ\r\nS\r\n");
    platform_.clock.SetWallTime(WallTime{2026, 12, 23, 10, 10, 0});
    door::DoorAccess(door_).End().SetLogDirectory(folder_.Path());
  }
  // Starts the call on a kit, lets 15 of its 60 minutes pass, then runs `then`.
  int RunCall(Door& door, FakePlatform& platform, const std::function<void()>& then) const {
    return door.Run([&] {
      door.Start({(folder_ / "vr.cfg").string(), "/FD"}, {});
      platform.clock.Advance(std::chrono::minutes(15));
      door::DoorAccess(door).Call().MinutesLeft = 45;
      then();
    });
  }
  int Run(const std::function<void()>& then) { return RunCall(door_, platform_, then); }
  std::string ErrorLog() const { return Bytes(folder_ / "GATWRT.ERR"); }

  TempFolder folder_;
  std::filesystem::path drop_file_;
  FakePlatform platform_;
  Door door_{platform_.GetWithFilesOnDisk()};
};

TEST_F(StartedCall, ALostCarrierOrAnEndingSignalWritesTheDropFileBack) {
  EXPECT_EQ(Run([&] {
    platform_.line.HangUp();
    door::DoorAccess(door_).End().DeliverEvents();
    ADD_FAILURE() << "the carrier event returned";
  }), 0);
  EXPECT_EQ(Bytes(drop_file_), Bytes(Fixture("door52.expected")));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "GATWRT.ERR"));

  // The signal stays raised while the call ends: the ending must not start again inside itself.
  FakePlatform platform;
  platform.clock.SetWallTime(WallTime{2026, 12, 23, 10, 10, 0});
  Door door(platform.GetWithFilesOnDisk());
  folder_.Copy("door52.sys", "node1/DOOR.SYS");
  EXPECT_EQ(RunCall(door, platform, [&] {
    platform.waiter.RaiseSignal();
    door::DoorAccess(door).End().DeliverEvents();
  }), 0);
  EXPECT_EQ(Bytes(drop_file_), Bytes(Fixture("door52.expected")));
  EXPECT_FALSE(platform.line.IsOpen());
}

TEST_F(StartedCall, AWriterThatFailsEndsInErrorStopAndLogsNothingElse) {
  door_.SetPendingError(61, 221);
  EXPECT_EQ(Run([&] {
    std::filesystem::remove_all(folder_ / "node1");  // the node's folder is gone
    door_.Exit(Ending::kFarewell);
  }), 0);
  const std::string log = ErrorLog();
  EXPECT_EQ(log.find("Gatewright: ERROR #  53  in Line 141  ON 12-23-2026 AT 10:25:"), 0u) << log;
  EXPECT_EQ(log.find("AT LINE"), std::string::npos) << log;  // Exit never reached step 5
  EXPECT_FALSE(door::DoorAccess(door_).Call().LocalMode);
  EXPECT_FALSE(platform_.line.IsOpen());  // the line is still released
}

}  // namespace
}  // namespace door::testing
