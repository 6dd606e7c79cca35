// Look-ups in a players file of several read blocks: the records on either side of a block's
// edge, the last whole record and a partial tail are seen exactly as a record-by-record scan
// sees them, and the first of two matches still wins when a block lies between them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "door/platform/posix_file_system.h"
#include "game/records/players_file.h"
#include "game/text.h"
#include "tests/game/stored_records.h"
#include "tests/game/temp_folder.h"

namespace game {
namespace {

using testing::TempFolder;
using testing::WriteFile;

constexpr int64_t kPerBlock = RecordFile::kScanBlockBytes / kPlayerRecordSize;
constexpr int64_t kWholeRecords = 2 * kPerBlock + 5;

// kWholeRecords players, "Wanted" (the Queen) at each of `wanted` with its number as gold,
// then `tail` as a partial record.
std::string PlayersBytes(const std::set<int64_t>& wanted, const std::string& tail) {
  std::string bytes;
  for (int64_t n = 1; n <= kWholeRecords; ++n) {
    const bool is_wanted = wanted.count(n) > 0;
    bytes += testing::PlayerBytes(is_wanted ? "Wanted" : "Player " + std::to_string(n),
                                  std::to_string(n), "0", "Peasant", is_wanted ? "Y" : "N",
                                  "03-07-1996");
  }
  return bytes + tail;
}

TEST(RecordScanTest, MatchesAcrossBlockEdgesAreFoundAsRecordByRecord) {
  door::PosixFileSystem files;
  static_assert(kPerBlock > 1 && RecordFile::kScanBlockBytes % kPlayerRecordSize != 0,
                "the block holds whole records with bytes to spare");
  const std::string wanted_tail = testing::PlayerBytes("Wanted", "1", "0", "Peasant", "Y",
                                                       "03-07-1996").substr(0, 64);
  struct Case {
    const char* what;
    std::set<int64_t> wanted;
    std::string tail;
    int64_t found;
  } cases[] = {
      {"last of the first block, then the first of the next", {kPerBlock, kPerBlock + 1}, "",
       kPerBlock},
      {"first of the second block, again a block later", {kPerBlock + 1, 2 * kPerBlock + 1}, "",
       kPerBlock + 1},
      {"the last whole record, a partial tail after it", {kWholeRecords}, "Player", kWholeRecords},
      {"only in the partial tail", {}, wanted_tail, 0},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WriteFile(folder / "PLAYERS.DAT", PlayersBytes(c.wanted, c.tail));
    PlayersFile players(files, folder / "PLAYERS.DAT");
    PlayerRecord by_name;
    PlayerRecord queen;
    EXPECT_EQ(players.FindPlayerByName("WANTED ", &by_name), c.found) << c.what;
    EXPECT_EQ(players.FindQueenRecord(&queen), c.found) << c.what;
    if (c.found != 0) {
      EXPECT_EQ(TrimBlanks(by_name.Gold.Text()), std::to_string(c.found)) << c.what;
      EXPECT_EQ(door::BytesOf(queen), door::BytesOf(by_name)) << c.what;
    }
  }
}

}  // namespace
}  // namespace game
