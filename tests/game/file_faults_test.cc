// Saving on a disk that fails, with the files in memory: a full disk, a read-only mount and a
// write that fails part-way, at every step of the sequences that must leave the files whole.
// The end-to-end tests (saving_faults) and the tmpfs test (full_disk) are the real check on
// the machine's files; these go through every fault point in a moment.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "door/door.h"
#include "door/error_codes.h"
#include "door/platform/fake_platform.h"
#include "door/run_end.h"
#include "game/game_locations.h"
#include "game/game.h"
#include "tests/game/records_harness.h"
#include "tests/game/stored_records.h"
#include "tests/support/game_access.h"

namespace game {
namespace {

using door::FakeFileSystem;
using testing::PlayerBytes;
using testing::QueenBytes;

// One node whose play folder, /play, is in memory, with its setup file read.
class MemoryNode {
 public:
  MemoryNode() {
    files.PutFile("/play/SETUP.DAT", "\r\nunused\r\n\r\n\r\nunused\r\n");
    testing::StartRecordsCall(platform, door);
    RecordsOf(game).ReadGameSetup();
  }

  void Put(const std::string& name, const std::string& bytes) {
    files.PutFile("/play/" + name, bytes);
  }
  std::string Get(const std::string& name) const { return files.Bytes("/play/" + name); }
  // What the data files hold, to compare before and after.
  std::string Records() const { return Get("PLAYERS.DAT") + "|" + Get("QUENSLST.DAT"); }

  door::FakePlatform platform;
  FakeFileSystem& files = platform.memory_files;
  door::Door door{platform.GetWithFilesInMemory()};
  Game game{door, GameOptions{"/play"}};
};

// A fault put on the disk before a step runs.
struct Fault {
  const char* what;
  void (*put)(FakeFileSystem& files, int64_t stored);
  int code;         // the failure the step ends in
  bool takes_room;  // only what makes the file longer fails: a record rewritten in place fits
};

const Fault kDiskFaults[] = {
    {"the disk is full", [](FakeFileSystem& f, int64_t stored) { f.FillAfter(stored); },
     door::kErrDiskFull, true},
    {"room for a few bytes", [](FakeFileSystem& f, int64_t stored) { f.FillAfter(stored + 5); },
     door::kErrDiskFull, true},
    {"mounted read-only", [](FakeFileSystem& f, int64_t) { f.SetReadOnly(true); },
     door::kErrPermissionDenied, false},
    {"the first write fails",
     [](FakeFileSystem& f, int64_t) { f.FailAt(FakeFileSystem::Call::kWrite, 1, EIO); },
     door::kErrDeviceIo, false},
};

int64_t Stored(const MemoryNode& node) {
  return static_cast<int64_t>(node.Get("SETUP.DAT").size() + node.Get("PLAYERS.DAT").size() +
                              node.Get("QUENSLST.DAT").size());
}

std::string ThreePlayers() {
  return PlayerBytes("Ada", "500", "100", "Peasant", "N", "03-06-1996") +
         PlayerBytes("Bea", "40000", "13500", "Princess", "Y", "01-02-1996") +
         PlayerBytes("Cy", "900", "90", "Peasant", "N", "03-01-1996");
}

// The save of a new player and of one on file: on every fault the players file is as it was,
// no part of her record kept, and the failure is the disk's.
TEST(FileFaultsTest, APlayersSaveThatFailsLeavesThePlayersFileAsItWas) {
  const struct {
    const char* who;
    bool on_file;
  } players[] = {{"Grace", false}, {"Ada", true}};
  for (const auto& player : players) {
    for (const Fault& fault : kDiskFaults) {
      if (player.on_file && fault.takes_room) continue;
      SCOPED_TRACE(std::string(player.who) + ", " + fault.what);
      MemoryNode node;
      node.Put("PLAYERS.DAT", ThreePlayers());
      DayOf(node.game).player_name = player.who;
      DayOf(node.game).gold = 1250;
      DayOf(node.game).experience = 300;
      DayOf(node.game).level = "Squire";
      if (player.on_file) CallerOf(node.game).SavePlayer();  // she is found on file from now on
      const std::string before = node.Get("PLAYERS.DAT");
      DayOf(node.game).gold = 2500;
      fault.put(node.files, Stored(node));
      try {
        CallerOf(node.game).SavePlayer();
        ADD_FAILURE() << "saved";
      } catch (const door::RuntimeFailure& failure) {
        EXPECT_EQ(failure.Code(), fault.code);
      }
      EXPECT_EQ(node.Get("PLAYERS.DAT"), before);
    }
  }
}

// Ada out-golds Bea, who reigns: the coronation closes Bea's reign, adds Ada's, demotes Bea and
// writes Ada's record.
void PutBeasReign(MemoryNode& node) {
  node.Put("PLAYERS.DAT", ThreePlayers());
  node.Put("QUENSLST.DAT", QueenBytes("Old", "40000", "9000", "12", "01-01-1990") +
                               QueenBytes("Bea", "40000", "13500", "C", "03-01-1996"));
}

void ReadyToCrownAda(MemoryNode& node) { testing::ReadyToCrownAda(node.game); }

void Crown(MemoryNode& node) {
  node.platform.waiter.CallerTypes("\r");  // the coronation screen's PressEnter
  CrownOf(node.game).CrownNewQueen();
}

// Whichever of its writes fails, and whatever the disk does, both files are as they were.
TEST(FileFaultsTest, ACoronationThatFailsAtAnyStepLeavesBothFilesAsTheyWere) {
  MemoryNode roomy;
  PutBeasReign(roomy);
  const std::string before = roomy.Records();
  ReadyToCrownAda(roomy);
  const int writes_before = roomy.files.Calls(FakeFileSystem::Call::kWrite);
  const int opens_before = roomy.files.Calls(FakeFileSystem::Call::kOpen);
  Crown(roomy);
  ASSERT_NE(roomy.Records(), before);
  const int writes = roomy.files.Calls(FakeFileSystem::Call::kWrite) - writes_before;
  const int opens = roomy.files.Calls(FakeFileSystem::Call::kOpen) - opens_before;
  ASSERT_GE(writes, 3);  // the closed reign, the new one, the two records

  struct Point {
    FakeFileSystem::Call call;
    int count;
    const char* name;
  };
  for (const Point& point : {Point{FakeFileSystem::Call::kWrite, writes, "write"},
                             Point{FakeFileSystem::Call::kOpen, opens, "open"}}) {
    for (int n = 1; n <= point.count; ++n) {
      SCOPED_TRACE(std::string("fails at ") + point.name + " " + std::to_string(n));
      MemoryNode node;
      PutBeasReign(node);
      ReadyToCrownAda(node);
      node.files.FailAt(point.call, n, ENOSPC);
      EXPECT_THROW(Crown(node), door::RuntimeFailure);
      EXPECT_EQ(node.Records(), before);
    }
  }
  for (const Fault& fault : kDiskFaults) {
    SCOPED_TRACE(fault.what);
    MemoryNode node;
    PutBeasReign(node);
    ReadyToCrownAda(node);
    fault.put(node.files, Stored(node));
    try {
      Crown(node);
      ADD_FAILURE() << "crowned";
    } catch (const door::RuntimeFailure& failure) {
      EXPECT_EQ(failure.Code(), fault.code);
    }
    EXPECT_EQ(node.Records(), before);
  }
}

// The Queen's share goes to her record and to her entry; when either write fails, neither file
// changes.
TEST(FileFaultsTest, AQueensShareThatCannotAllBeWrittenChangesNeitherFile) {
  MemoryNode roomy;
  PutBeasReign(roomy);
  const std::string before = roomy.Records();
  CrownOf(roomy.game).FindReigningQueen();
  ReignOf(roomy.game).queen_gold_share = 50;
  ReignOf(roomy.game).queen_experience_share = 25;
  const int writes_before = roomy.files.Calls(FakeFileSystem::Call::kWrite);
  CrownOf(roomy.game).CreditQueen();
  ASSERT_NE(roomy.Records(), before);
  const int writes = roomy.files.Calls(FakeFileSystem::Call::kWrite) - writes_before;
  ASSERT_EQ(writes, 2);

  for (int n = 1; n <= writes; ++n) {
    SCOPED_TRACE("fails at write " + std::to_string(n));
    MemoryNode node;
    PutBeasReign(node);
    CrownOf(node.game).FindReigningQueen();
    ReignOf(node.game).queen_gold_share = 50;
    ReignOf(node.game).queen_experience_share = 25;
    node.files.FailAt(FakeFileSystem::Call::kWrite, n, ENOSPC);
    try {
      CrownOf(node.game).CreditQueen();
      ADD_FAILURE() << "credited";
    } catch (const door::RuntimeFailure& failure) {
      EXPECT_EQ(failure.Code(), door::kErrDiskFull);
    }
    EXPECT_EQ(node.Records(), before);
  }
}

// A bulletin that cannot be put in place leaves the old one whole, and fails at its own
// location.
TEST(FileFaultsTest, ABulletinThatCannotBeReplacedKeepsTheOldOne) {
  for (const Fault& fault : kDiskFaults) {
    // On a read-only mount the ranking's read stops first: the records are opened for writing.
    if (fault.code == door::kErrPermissionDenied) continue;
    SCOPED_TRACE(fault.what);
    MemoryNode node;
    node.Put("PLAYERS.DAT", ThreePlayers());
    node.Put("HIGH15.ANS", "yesterday's bulletin");
    // A write that fails is the replace's own here: the bulletin is never written in place.
    if (fault.code == door::kErrDeviceIo) {
      node.files.FailAt(FakeFileSystem::Call::kReplace, 1, EIO);
    } else {
      fault.put(node.files, Stored(node) + static_cast<int64_t>(node.Get("HIGH15.ANS").size()));
    }
    try {
      ClosingOf(node.game).WriteAnsiBulletin();
      ADD_FAILURE() << "written";
    } catch (const door::RuntimeFailure& failure) {
      EXPECT_EQ(failure.Code(), fault.code);
      EXPECT_EQ(failure.Location(), location::kAnsiBulletinWrite);
    }
    EXPECT_EQ(node.Get("HIGH15.ANS"), "yesterday's bulletin");
  }
}

}  // namespace
}  // namespace game
