// A coronation on a disk that fills at each of its steps, and a Queen's share that cannot all
// be written: the players file and the queens list are left as they were, or as the writes
// leave them on a disk with room. On the disk: a real file system fills, and a second process
// holds the lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "door/error_codes.h"
#include "door/run_end.h"
#include "tests/game/records_harness.h"
#include "tests/support/game_access.h"

namespace game {
namespace {

using testing::PlayerBytes;
using testing::QueenBytes;
using testing::RecordsHarness;

constexpr int64_t kPage = 4096;

// Files that end just short of a page, so the coronation's two appends each need a new one:
// 63 players (4,095 bytes), Bea reigning first among them, and 71 entries (4,047 bytes), hers
// the last; Ada, who out-golds her, is not on file yet.
void PutRecordsEndingShortOfAPage(const RecordsHarness& h) {
  std::string players = PlayerBytes("Bea", "40000", "13500", "Princess", "Y", "01-02-1996");
  for (int n = 2; n <= 63; ++n) {
    players += PlayerBytes("Player " + std::to_string(n), "900", "90", "Peasant", "N", "03-01-1996");
  }
  std::string queens;
  for (int n = 1; n <= 70; ++n) {
    queens += QueenBytes("Queen " + std::to_string(n), "40000", "9000", "12", "01-01-1990");
  }
  queens += QueenBytes("Bea", "40000", "13500", "C", "03-01-1996");
  h.Put("DATA/PLAYERS.DAT", players);
  h.Put("DATA/QUENSLST.DAT", queens);
}

void CrownAda(RecordsHarness& h) {
  testing::ReadyToCrownAda(h.game);
  if (::testing::Test::HasFatalFailure()) return;
  h.platform.waiter.CallerTypes("\r");  // the coronation screen's PressEnter
  CrownOf(h.game).CrownNewQueen();
}

// A tmpfs of a few pages over the folder, unmounted at the end; not there where this test may
// not mount one.
class SmallDisk {
 public:
  explicit SmallDisk(const std::filesystem::path& at) : at_(at) {
    mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  // Fills the disk, then gives back `pages` of it.
  void LeaveFree(int pages) {
    const int fd = ::open((at_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(kPage, 'f');
    off_t size = 0;
    while (::write(fd, block.data(), block.size()) == kPage) size += kPage;
    ASSERT_EQ(::ftruncate(fd, size - pages * kPage), 0) << std::strerror(errno);
    ::close(fd);
  }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

TEST(FullDiskTest, ACoronationThatCannotFinishLeavesBothFilesAsTheyWere) {
  // The files a coronation leaves on a disk with room.
  RecordsHarness roomy(testing::PlayFiles::kOnDisk, "", "", "DATA\\");
  PutRecordsEndingShortOfAPage(roomy);
  const std::string players_before = roomy.Get("DATA/PLAYERS.DAT");
  const std::string queens_before = roomy.Get("DATA/QUENSLST.DAT");
  CrownAda(roomy);
  const std::string players_after = roomy.Get("DATA/PLAYERS.DAT");
  const std::string queens_after = roomy.Get("DATA/QUENSLST.DAT");
  ASSERT_EQ(players_after.size(), players_before.size() + 65);
  ASSERT_EQ(queens_after.size(), queens_before.size() + 57);

  // No page for the new entry; a page for it but none for Ada's record; room for both.
  for (int free_pages : {0, 1, 2}) {
    SCOPED_TRACE(free_pages);
    RecordsHarness h(testing::PlayFiles::kOnDisk, "", "", "DATA\\");
    SmallDisk disk(h / "DATA");
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    PutRecordsEndingShortOfAPage(h);
    disk.LeaveFree(free_pages);
    if (free_pages < 2) {
      EXPECT_THROW(CrownAda(h), door::RuntimeFailure);
      EXPECT_EQ(h.Get("DATA/PLAYERS.DAT"), players_before);
      EXPECT_EQ(h.Get("DATA/QUENSLST.DAT"), queens_before);
    } else {
      CrownAda(h);
      EXPECT_EQ(h.Get("DATA/PLAYERS.DAT"), players_after);
      EXPECT_EQ(h.Get("DATA/QUENSLST.DAT"), queens_after);
    }
  }
}

// The Queen's share goes to her record and to her entry's copy of her numbers; when either
// cannot be written, neither file changes. A file-size limit that one of the two ends beyond
// (and the other does not) makes that one write fail, in a node process of its own.
TEST(FullDiskTest, AQueensShareThatCannotAllBeWrittenChangesNeitherFile) {
  const auto filler_players = [](int count) {
    std::string bytes;
    for (int n = 1; n <= count; ++n) {
      bytes += PlayerBytes("Player " + std::to_string(n), "900", "90", "Peasant", "N", "03-01-1996");
    }
    return bytes;
  };
  const auto filler_queens = [](int count) {
    std::string bytes;
    for (int n = 1; n <= count; ++n) {
      bytes += QueenBytes("Queen " + std::to_string(n), "40000", "9000", "12", "01-01-1990");
    }
    return bytes;
  };
  const std::string bea = PlayerBytes("Bea", "40000", "13500", "Princess", "Y", "01-02-1996");
  const std::string reign = QueenBytes("Bea", "40000", "13500", "C", "03-01-1996");
  struct Case {
    const char* what;
    std::string players, queens;
  } cases[] = {
      {"her record ends past the limit", filler_players(20) + bea, reign},
      {"her entry ends past the limit", bea, filler_queens(30) + reign},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordsHarness h(testing::PlayFiles::kOnDisk);
    h.Put("PLAYERS.DAT", c.players);
    h.Put("QUENSLST.DAT", c.queens);
    const pid_t node = ::fork();
    ASSERT_GE(node, 0);
    if (node == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{1024, 1024};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      int code = 1;
      try {
        CrownOf(h.game).FindReigningQueen();
        ReignOf(h.game).queen_gold_share = 50;
        ReignOf(h.game).queen_experience_share = 25;
        CrownOf(h.game).CreditQueen();
      } catch (const door::RuntimeFailure& failure) {
        code = failure.Code() == door::kErrDiskFull ? 0 : 2;
      }
      ::_exit(code);
    }
    int status = 0;
    ::waitpid(node, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail as on a full disk";
    EXPECT_EQ(h.Get("PLAYERS.DAT"), c.players);
    EXPECT_EQ(h.Get("QUENSLST.DAT"), c.queens);
  }
}

}  // namespace
}  // namespace game
