// Two nodes on one play folder: a new player's record number and the reigning Queen's record
// are read long before they are written, and another node may change the files in between.
// Each node has a platform of its own over the first node's files (in memory unless a test asks
// for the disk: two processes, or the system's own locks over one file under two names).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <string>
#include <string_view>

#include "door/door.h"
#include "door/platform/fake_platform.h"
#include "game/game.h"
#include "game/records/record_file.h"
#include "game/records/records_lock.h"
#include "tests/game/records_harness.h"
#include "tests/support/game_access.h"

namespace game {
namespace {

using testing::PlayerBytes;
using testing::QueenBytes;
using testing::RecordAt;
using testing::RecordsHarness;

// Another node: its own kit and game on the first node's play folder.
class OtherNode {
 public:
  explicit OtherNode(const RecordsHarness& first)
      : door(first.SharedWith(platform)), game(door, GameOptions{first.Folder()}) {
    testing::StartRecordsCall(platform, door);  // as the records harness starts its node
    RecordsOf(game).ReadGameSetup();
  }
  door::FakePlatform platform;
  door::Door door;  // over the first node's files
  Game game;
};

// A caller logs on and is looked up: found, or enrolled with the number count + 1.
void LogOn(Game& game, std::string_view name) {
  // Every node here runs its game on a kit object of its own, behind the game's face.
  door::DoorAccess(static_cast<door::Door&>(KitOf(game))).Call().UserName = name;
  CallerOf(game).FindOrEnrolPlayer();
}

void Earn(Game& game, int64_t gold, int64_t experience) {
  DayOf(game).gold = gold;
  DayOf(game).experience = experience;
}

TEST(TwoNodesTest, TwoNewPlayersEnrolledAtOnceAreBothSaved) {
  RecordsHarness node1;
  OtherNode node2(node1);
  node1.Put("PLAYERS.DAT", PlayerBytes("Cleo", "700", "90", "Peasant", "N", "03-01-1996"));
  LogOn(node1.game, "Ada");
  LogOn(node2.game, "Bea");
  ASSERT_EQ(DayOf(node1.game).record_number, 2);
  ASSERT_EQ(DayOf(node2.game).record_number, 2);  // both fixed at look-up: the same record

  Earn(node1.game, 1000, 300);
  CallerOf(node1.game).SavePlayer();
  Earn(node2.game, 750, 200);
  CallerOf(node2.game).SavePlayer();
  EXPECT_EQ(DayOf(node2.game).record_number, 3);

  // Later saves stay where the first one went.
  Earn(node1.game, 2000, 600);
  CallerOf(node1.game).SavePlayer();
  Earn(node2.game, 1750, 400);
  CallerOf(node2.game).SavePlayer();

  const std::string players = node1.Get("PLAYERS.DAT");
  ASSERT_EQ(players.size(), 3u * 65);
  EXPECT_EQ(RecordAt(players, 65, 1), PlayerBytes("Cleo", "700", "90", "Peasant", "N", "03-01-1996"));
  EXPECT_EQ(RecordAt(players, 65, 2), PlayerBytes("Ada", "2000", "600", "Peasant", "N", "03-07-1996"));
  EXPECT_EQ(RecordAt(players, 65, 3), PlayerBytes("Bea", "1750", "400", "Peasant", "N", "03-07-1996"));
}

// Two node processes, as a BBS runs them: both look their caller up, then both save at the
// same moment; the lock orders the saves and the second goes after the first.
TEST(TwoNodesTest, TwoNodeProcessesEnrollingAtTheSameMomentKeepBothPlayers) {
  RecordsHarness folder(testing::PlayFiles::kOnDisk);
  folder.Put("PLAYERS.DAT", PlayerBytes("Cleo", "700", "90", "Peasant", "N", "03-01-1996"));
  int looked_up[2], go[2];
  ASSERT_EQ(::pipe(looked_up), 0);
  ASSERT_EQ(::pipe(go), 0);
  pid_t nodes[2];
  const char* names[2] = {"Ada", "Bea"};
  for (int i = 0; i < 2; ++i) {
    nodes[i] = ::fork();
    ASSERT_GE(nodes[i], 0);
    if (nodes[i] == 0) {
      int code = 1;
      {
        OtherNode node(folder);
        LogOn(node.game, names[i]);
        char byte = 'r';
        if (DayOf(node.game).record_number == 2 && ::write(looked_up[1], &byte, 1) == 1 &&
            ::read(go[0], &byte, 1) == 1) {
          Earn(node.game, 1000 + i, 300);
          CallerOf(node.game).SavePlayer();
          code = 0;
        }
      }
      ::_exit(code);
    }
  }
  char ready[2];
  ASSERT_EQ(::read(looked_up[0], ready, 1), 1);
  ASSERT_EQ(::read(looked_up[0], ready + 1, 1), 1);
  ASSERT_EQ(::write(go[1], "gg", 2), 2);  // both were given number 2; now both save
  for (pid_t node : nodes) {
    int status = 0;
    ::waitpid(node, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int end : {looked_up[0], looked_up[1], go[0], go[1]}) ::close(end);

  const std::string players = folder.Get("PLAYERS.DAT");
  ASSERT_EQ(players.size(), 3u * 65);
  const std::string second = RecordAt(players, 65, 2), third = RecordAt(players, 65, 3);
  const std::string ada = PlayerBytes("Ada", "1000", "300", "Peasant", "N", "03-07-1996");
  const std::string bea = PlayerBytes("Bea", "1001", "300", "Peasant", "N", "03-07-1996");
  EXPECT_TRUE((second == ada && third == bea) || (second == bea && third == ada));
}

TEST(TwoNodesTest, ANewPlayerAfterTheFileWasEmptiedIsWrittenAtItsEndWithoutAGap) {
  RecordsHarness node1;
  node1.Put("PLAYERS.DAT", PlayerBytes("Cleo", "700", "90", "Peasant", "N", "03-01-1996") +
                               PlayerBytes("Dora", "900", "90", "Peasant", "N", "03-01-1996"));
  LogOn(node1.game, "Ada");
  ASSERT_EQ(DayOf(node1.game).record_number, 3);
  node1.Put("PLAYERS.DAT", "");  // the sysop resets the scores meanwhile
  Earn(node1.game, 1000, 300);
  CallerOf(node1.game).SavePlayer();
  EXPECT_EQ(node1.Get("PLAYERS.DAT"), PlayerBytes("Ada", "1000", "300", "Peasant", "N", "03-07-1996"));
}

TEST(TwoNodesTest, TheQueensShareIsAddedToHerRecordAsTheFileHoldsIt) {
  RecordsHarness node1;
  OtherNode node2(node1);
  node1.Put("PLAYERS.DAT", PlayerBytes("Bea", "40000", "13500", "Princess", "Y", "01-02-1996"));
  node1.Put("QUENSLST.DAT", QueenBytes("Bea", "40000", "13500", "C", "01-01-1996"));
  // Both plays begin with the Queen as she is now.
  CrownOf(node1.game).FindReigningQueen();
  CrownOf(node2.game).FindReigningQueen();
  ReignOf(node2.game).queen_gold_share = 100;
  ReignOf(node2.game).queen_experience_share = 50;
  CrownOf(node2.game).CreditQueen();
  ReignOf(node1.game).queen_gold_share = 50;
  ReignOf(node1.game).queen_experience_share = 25;
  CrownOf(node1.game).CreditQueen();

  EXPECT_EQ(RecordAt(node1.Get("PLAYERS.DAT"), 65, 1),
            PlayerBytes("Bea", "40150", "13575", "Princess", "Y", "01-02-1996"));
  EXPECT_EQ(node1.Get("QUENSLST.DAT"), QueenBytes("Bea", "40150", "13575", "C", "01-01-1996"));
}

// Node 2 crowns Cleo while node 1's caller plays with Bea as her Queen.
void CrownCleoOnTheOtherNode(RecordsHarness& node1) {
  OtherNode node2(node1);
  LogOn(node2.game, "Cleo");
  Earn(node2.game, 45000, 9000);
  DayOf(node2.game).level = "Princess";
  CrownOf(node2.game).FindReigningQueen();
  ASSERT_TRUE(CrownOf(node2.game).CheckCrown());
  node2.platform.waiter.CallerTypes("\r");  // the coronation screen's PressEnter
  CrownOf(node2.game).CrownNewQueen();
}

TEST(TwoNodesTest, ACoronationElsewhereIsNotUndoneByAStaleShare) {
  RecordsHarness node1;
  node1.Put("PLAYERS.DAT", PlayerBytes("Bea", "40000", "13500", "Princess", "Y", "01-02-1996") +
                               PlayerBytes("Cleo", "39000", "9000", "Princess", "N", "03-01-1996"));
  node1.Put("QUENSLST.DAT", QueenBytes("Bea", "40000", "13500", "C", "03-01-1996"));
  CrownOf(node1.game).FindReigningQueen();  // node 1's play begins: Bea reigns
  CrownCleoOnTheOtherNode(node1);
  ReignOf(node1.game).queen_gold_share = 50;
  ReignOf(node1.game).queen_experience_share = 25;
  CrownOf(node1.game).CreditQueen();

  const std::string players = node1.Get("PLAYERS.DAT");
  // Bea stays dethroned and demoted; the share goes to the Queen who reigns now.
  EXPECT_EQ(RecordAt(players, 65, 1), PlayerBytes("Bea", "13500", "0", "Swordswomen", "N", "01-02-1996"));
  EXPECT_EQ(RecordAt(players, 65, 2), PlayerBytes("Cleo", "45050", "9025", "Princess", "Y", "03-07-1996"));
  const std::string list = node1.Get("QUENSLST.DAT");
  ASSERT_EQ(list.size(), 2u * 57);
  EXPECT_EQ(RecordAt(list, 57, 1), QueenBytes("Bea", "40000", "13500", "6", "03-01-1996"));
  EXPECT_EQ(RecordAt(list, 57, 2), QueenBytes("Cleo", "45050", "9025", "C", "03-07-1996"));
}

TEST(TwoNodesTest, ACoronationDethronesTheQueenTheFileHoldsNotTheOneReadAtTheStart) {
  RecordsHarness node1;
  node1.Put("PLAYERS.DAT", PlayerBytes("Bea", "40000", "13500", "Princess", "Y", "01-02-1996") +
                               PlayerBytes("Cleo", "39000", "9000", "Princess", "N", "03-01-1996"));
  node1.Put("QUENSLST.DAT", QueenBytes("Bea", "40000", "13500", "C", "03-01-1996"));
  LogOn(node1.game, "Ada");
  CrownOf(node1.game).FindReigningQueen();  // node 1's play begins: Bea reigns
  CrownCleoOnTheOtherNode(node1);
  // Ada's right answer beats the Bea she knows of.
  Earn(node1.game, 50000, 20000);
  DayOf(node1.game).level = "Princess";
  ASSERT_TRUE(CrownOf(node1.game).CheckCrown());
  node1.platform.waiter.CallerTypes("\r");
  CrownOf(node1.game).CrownNewQueen();

  const std::string players = node1.Get("PLAYERS.DAT");
  ASSERT_EQ(players.size(), 3u * 65);
  // Bea keeps the demotion Cleo's coronation gave her, Cleo is dethroned: one Queen.
  EXPECT_EQ(RecordAt(players, 65, 1), PlayerBytes("Bea", "13500", "0", "Swordswomen", "N", "01-02-1996"));
  EXPECT_EQ(RecordAt(players, 65, 2), PlayerBytes("Cleo", "9000", "0", "Squire", "N", "03-07-1996"));
  EXPECT_EQ(RecordAt(players, 65, 3), PlayerBytes("Ada", "50000", "20000", "Princess", "Y", "03-07-1996"));
  const std::string list = node1.Get("QUENSLST.DAT");
  ASSERT_EQ(list.size(), 3u * 57);
  EXPECT_EQ(RecordAt(list, 57, 2), QueenBytes("Cleo", "45000", "9000", "1", "03-07-1996"));
  EXPECT_EQ(RecordAt(list, 57, 3), QueenBytes("Ada", "50000", "20000", "C", "03-07-1996"));
}

// Cleo's play began with Bea on the throne; Dora, richer, is crowned on another node before
// Cleo's answer passes the Bea she knew of. The test made again under the lock keeps Dora.
TEST(TwoNodesTest, APoorerPrincessIsNotCrownedOverAQueenCrownedMeanwhile) {
  RecordsHarness node1;
  node1.Put("PLAYERS.DAT", PlayerBytes("Bea", "40000", "13500", "Princess", "Y", "01-02-1996") +
                               PlayerBytes("Cleo", "39500", "9000", "Princess", "N", "03-01-1996") +
                               PlayerBytes("Dora", "40500", "7000", "Princess", "N", "03-01-1996"));
  node1.Put("QUENSLST.DAT", QueenBytes("Bea", "40000", "13500", "C", "03-01-1996"));
  LogOn(node1.game, "Cleo");
  CrownOf(node1.game).FindReigningQueen();  // Cleo's play begins: Bea reigns with 40,000
  {
    OtherNode node2(node1);
    LogOn(node2.game, "Dora");
    Earn(node2.game, 41500, 7300);
    CrownOf(node2.game).FindReigningQueen();
    CrownOf(node2.game).CheckCrown();
    node2.platform.waiter.CallerTypes("\r");
    ASSERT_TRUE(CrownOf(node2.game).CrownNewQueen());
  }
  const std::string list = node1.Get("QUENSLST.DAT");
  Earn(node1.game, 40500, 9300);  // more than Bea had, less than Dora has
  DayOf(node1.game).level = "Princess";
  ASSERT_TRUE(CrownOf(node1.game).CheckCrown());  // against the stale copy
  EXPECT_FALSE(CrownOf(node1.game).CrownNewQueen());
  EXPECT_EQ(DayOf(node1.game).queen_flag, "N");

  const std::string players = node1.Get("PLAYERS.DAT");
  EXPECT_EQ(RecordAt(players, 65, 2), PlayerBytes("Cleo", "40500", "9300", "Princess", "N", "03-07-1996"));
  EXPECT_EQ(RecordAt(players, 65, 3), PlayerBytes("Dora", "41500", "7300", "Princess", "Y", "03-07-1996"));
  EXPECT_EQ(node1.Get("QUENSLST.DAT"), list);
  // Her next answer is weighed against Dora.
  Earn(node1.game, 41500, 9400);
  EXPECT_FALSE(CrownOf(node1.game).CheckCrown());
}

// The sysop empties or reorders the players file during a call: the save finds its player
// by name again, never writes past the end, and never over another player.
TEST(TwoNodesTest, ASaveAfterTheFileChangedUnderItFindsItsPlayerByName) {
  const std::string ada = PlayerBytes("Ada", "1000", "300", "Peasant", "N", "03-01-1996");
  const std::string bea = PlayerBytes("Bea", "900", "90", "Peasant", "N", "03-01-1996");
  const std::string cleo = PlayerBytes("Cleo", "700", "90", "Peasant", "N", "03-01-1996");
  const std::string ada_saved = PlayerBytes("Ada", "2000", "600", "Peasant", "N", "03-07-1996");
  struct Case {
    const char* what;
    std::string file_then, file_after;
  } cases[] = {
      {"emptied", "", ada_saved},
      {"cut short", bea, bea + ada_saved},
      {"reordered", ada + bea + cleo, ada_saved + bea + cleo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordsHarness h;
    h.Put("PLAYERS.DAT", bea + cleo + ada);
    LogOn(h.game, "Ada");
    ASSERT_EQ(DayOf(h.game).record_number, 3);
    h.Put("PLAYERS.DAT", c.file_then);
    Earn(h.game, 2000, 600);
    CallerOf(h.game).SavePlayer();
    EXPECT_EQ(h.Get("PLAYERS.DAT"), c.file_after);
  }
}

// The marks belong to the process that holds them: a node killed outright lets go of them.
TEST(TwoNodesTest, APlayersMarkIsHersAloneAndGoesWithTheProcessThatHeldIt) {
  door::PosixFileSystem files;
  RecordsHarness h(testing::PlayFiles::kOnDisk);
  const auto lock_file = h / "VRPLAY.LCK";
  int taken[2];
  ASSERT_EQ(::pipe(taken), 0);
  const pid_t node = ::fork();
  ASSERT_GE(node, 0);
  if (node == 0) {
    PlayMarks marks(files, lock_file);
    marks.MarkInCall();
    char byte = marks.MarkInPlay("Ada Lovelace") ? 'y' : 'n';
    (void)!::write(taken[1], &byte, 1);
    for (;;) ::pause();  // in play until killed
  }
  char byte = 0;
  ASSERT_EQ(::read(taken[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  {
    PlayMarks here(files, lock_file);
    EXPECT_FALSE(here.MarkInPlay("  ada lovelace "));  // the name as the look-up compares it
    EXPECT_TRUE(here.MarkInPlay("Bea Arthur"));
    EXPECT_EQ(PlayMarks(files, lock_file).HoldForReset(false), EWOULDBLOCK);  // a node is in a call
  }
  ::kill(node, SIGKILL);
  ::waitpid(node, nullptr, 0);
  PlayMarks after(files, lock_file);
  EXPECT_TRUE(after.MarkInPlay("Ada Lovelace"));
  EXPECT_EQ(PlayMarks(files, lock_file).HoldForReset(false), 0);
  for (int end : taken) ::close(end);
}

// Whether a door on another node could lock the file at once: asked from a child process,
// which shares none of this one's locks.
bool OtherNodeCouldLock(const std::filesystem::path& path, int operation) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int descriptor = ::open(path.c_str(), O_RDONLY);
    ::_exit(descriptor >= 0 && ::flock(descriptor, operation | LOCK_NB) == 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(TwoNodesTest, RecordOperationsShareForReadingAndExcludeForWriting) {
  door::PosixFileSystem files;
  RecordsHarness h(testing::PlayFiles::kOnDisk);
  const auto players = h / "PLAYERS.DAT";
  {
    RecordFile reading(files, players, 65, 211, door::LockMode::kShared);
    EXPECT_TRUE(OtherNodeCouldLock(players, LOCK_SH));
    EXPECT_FALSE(OtherNodeCouldLock(players, LOCK_EX));
  }
  {
    RecordFile writing(files, players, 65, 212, door::LockMode::kExclusive);
    EXPECT_FALSE(OtherNodeCouldLock(players, LOCK_SH));
  }
  EXPECT_TRUE(OtherNodeCouldLock(players, LOCK_EX));
}

TEST(TwoNodesTest, TheRecordsLockHoldsBothFilesOnceForANestedScope) {
  door::PosixFileSystem files;
  RecordsHarness h(testing::PlayFiles::kOnDisk);
  bool held = false;
  {
    RecordsLockScope outer(files, held, h / "PLAYERS.DAT", h / "QUENSLST.DAT");
    {
      RecordsLockScope inner(files, held, h / "PLAYERS.DAT", h / "QUENSLST.DAT");  // takes nothing
    }
    EXPECT_TRUE(held);  // the inner scope's end does not let go of the outer lock
    EXPECT_FALSE(OtherNodeCouldLock(h / "PLAYERS.DAT", LOCK_SH));
    EXPECT_FALSE(OtherNodeCouldLock(h / "QUENSLST.DAT", LOCK_SH));
  }
  EXPECT_FALSE(held);
  EXPECT_TRUE(OtherNodeCouldLock(h / "PLAYERS.DAT", LOCK_EX));
  EXPECT_TRUE(OtherNodeCouldLock(h / "QUENSLST.DAT", LOCK_EX));
}

// A data path the system cuts short at a zero byte names one file for both: one lock, not a
// second that waits for the first for ever.
TEST(TwoNodesTest, TheRecordsLockOverOneFileUnderTwoNamesTakesItOnce) {
  door::PosixFileSystem files;
  RecordsHarness h(testing::PlayFiles::kOnDisk);
  bool held = false;
  {
    RecordsLockScope lock(files, held, h / "D", h.Folder() / "." / "D");
    EXPECT_FALSE(OtherNodeCouldLock(h / "D", LOCK_SH));
  }
  EXPECT_TRUE(OtherNodeCouldLock(h / "D", LOCK_EX));
}

}  // namespace
}  // namespace game
