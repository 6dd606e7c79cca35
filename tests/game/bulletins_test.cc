// The score bulletins: both files byte for byte against expected ones, when nothing is
// written, and the copies to the setup file's destinations. On the disk where a test puts links
// or permissions in the folder, or looks for what a failed write of the system left.
#include <gtest/gtest.h>

#include "door/run_end.h"
#include "game/game_locations.h"
#include "tests/game/records_harness.h"
#include "tests/support/door_access.h"

namespace game {
namespace {

using testing::PlayerBytes;
using testing::ReadFile;
using testing::RecordsHarness;

// Reads an expected bulletin from the source tree's fixtures, found through VR_SOURCE_DIR, so the
// tests compare stored bytes and not text built here.
std::string Expected(std::string_view name) {
  return ReadFile(std::string(VR_SOURCE_DIR) + "/tests/fixtures/records/" + std::string(name));
}

void WriteBulletins(RecordsHarness& h) {
  ClosingOf(h.game).WriteAnsiBulletin();
  ClosingOf(h.game).WriteAsciiBulletin();
}

// The files of a folder, by name, as the node's files list them.
std::vector<std::string> FilesIn(const RecordsHarness& h, const std::filesystem::path& folder) {
  std::vector<std::string> names;
  EXPECT_FALSE(h.platform.files->List(folder, &names).Failed()) << folder;
  std::sort(names.begin(), names.end());
  return names;
}

TEST(BulletinsTest, AQueenAndThreePlayers) {
  RecordsHarness h;
  h.Put("PLAYERS.DAT",
        PlayerBytes("Dora", "500", "100", "Peasant", "N", "03-07-1996") +
            PlayerBytes("Bea", "40100", "13550", "Princess", "Y", "01-02-1996") +
            PlayerBytes("Ada Lovelace", "20000", "5000", "Monarch", "N", "03-06-1996") +
            PlayerBytes("Cleo", "7000", "2000", "Squire", "N", "03-05-1996"));
  WriteBulletins(h);
  EXPECT_EQ(h.Get("HIGH15.ANS"), Expected("high15_queen.ans"));
  EXPECT_EQ(h.Get("HIGH15.ASC"), Expected("high15_queen.asc"));
  // Blank destinations: nothing is copied, and nothing is left beside the two files.
  EXPECT_EQ(FilesIn(h, h.Folder()), (std::vector<std::string>{"HIGH15.ANS", "HIGH15.ASC",
                                                           "PLAYERS.DAT", "SETUP.DAT"}));
  EXPECT_TRUE(h.platform.line.Sent().empty());
}

TEST(BulletinsTest, AStoredNameWithControlBytesIsWrittenAsText) {
  // A record from before names were read as text: its escapes must reach no reader's terminal.
  RecordsHarness h;
  // Both a ranked player and the Queen carry control bytes, since both names reach the files. One
  // byte becomes one question mark: ESC [2J ESC ]0;x BEL after "Eve" gives "?[2J?]0;x?".
  h.Put("PLAYERS.DAT",
        PlayerBytes("Eve\x1b[2J\x1b]0;x\a", "500", "100", "Peasant", "N", "03-07-1996") +
            PlayerBytes("Bea\x1b[5m", "40100", "13550", "Princess", "Y", "01-02-1996"));
  WriteBulletins(h);
  const std::string plain = h.Get("HIGH15.ASC");
  EXPECT_EQ(plain.find('\x1b'), std::string::npos) << plain;
  EXPECT_EQ(plain.find('\a'), std::string::npos);
  EXPECT_NE(plain.find("Eve?[2J?]0;x?"), std::string::npos) << plain;
  EXPECT_NE(plain.find("Bea?[5m"), std::string::npos) << plain;
  const std::string ansi = h.Get("HIGH15.ANS");
  EXPECT_NE(ansi.find("Eve?[2J?]0;x?"), std::string::npos);
  // The ANSI bulletin has escapes of its own, so a search for any ESC would prove nothing here;
  // the check is for one directly after a stored name.
  EXPECT_EQ(ansi.find("Eve\x1b"), std::string::npos);
  EXPECT_EQ(ansi.find("Bea\x1b"), std::string::npos);
}

TEST(BulletinsTest, NoQueenAndMorePlayersThanRanks) {
  RecordsHarness h;
  // Sixteen amounts in strictly falling order, so there are no ties and index i is the player's
  // place by gold. Index 0 becomes "Player 01" with 9999999 gold; index 15 becomes "Player 16"
  // with 100 gold, 150 experience and the date 03-16-1996.
  const int64_t golds[] = {9'999'999, 1'000'000, 999'999, 50000, 40100, 33001, 20000, 18001,
                           13001,     10001,     7000,    6001,  5000,  2500,  1000,  100};
  // Stored out of order: the ranking sorts them.
  const int stored[] = {15, 3, 0, 9, 12, 1, 4, 14, 7, 2, 10, 5, 13, 8, 11, 6};
  std::string players;
  for (int i : stored) {
    char name[32], date[32];
    std::snprintf(name, sizeof name, "Player %02d", i + 1);
    std::snprintf(date, sizeof date, "03-%02d-1996", i + 1);
    players += PlayerBytes(name, std::to_string(golds[i]), std::to_string(i * 10), "Peasant",
                           "N", date);
  }
  h.Put("PLAYERS.DAT", players);
  WriteBulletins(h);
  EXPECT_EQ(h.Get("HIGH15.ANS"), Expected("high15_no_queen.ans"));
  EXPECT_EQ(h.Get("HIGH15.ASC"), Expected("high15_no_queen.asc"));
}

TEST(BulletinsTest, WithOnlyTheQueenNothingIsWrittenAndOlderBulletinsStay) {
  RecordsHarness h;
  h.Put("PLAYERS.DAT", PlayerBytes("Bea", "40100", "13550", "Princess", "Y", "01-02-1996"));
  h.Put("HIGH15.ANS", "an older bulletin");
  WriteBulletins(h);
  EXPECT_EQ(h.Get("HIGH15.ANS"), "an older bulletin");
  EXPECT_FALSE(h.Has("HIGH15.ASC"));
}

TEST(BulletinsTest, CopiesGoToADirectoryUnderTheirOwnNameOrToANamedFile) {
  // The folder is named in another letter case, as a DOS setup may.
  RecordsHarness h("  bull\\  ", "Bull\\TOP.ASC", "GAME\\");
  h.MakeFolder("BULL");
  h.Put("GAME/PLAYERS.DAT", PlayerBytes("Ada", "500", "100", "Peasant", "N", "03-07-1996"));
  WriteBulletins(h);
  ASSERT_FALSE(h.Get("GAME/HIGH15.ANS").empty());
  EXPECT_EQ(h.Get("BULL/HIGH15.ANS"), h.Get("GAME/HIGH15.ANS"));
  EXPECT_EQ(h.Get("BULL/TOP.ASC"), h.Get("GAME/HIGH15.ASC"));
  EXPECT_EQ(FilesIn(h, h / "BULL"), (std::vector<std::string>{"HIGH15.ANS", "TOP.ASC"}));
  // The sysop's messages are for the local screen alone.
  EXPECT_EQ(h.At(6, 1, 37), "Creating and copying ANSI bulletin...");
  EXPECT_EQ(h.At(8, 1, 38), "Creating and copying ASCII bulletin...");
  EXPECT_TRUE(h.platform.line.Sent().empty());
}

TEST(BulletinsTest, FailedCopiesAreLoggedAtTheEndInOrderAndTheGameGoesOn) {
  RecordsHarness h("NO\\SUCH\\FOLDER\\", "NOR\\THIS\\ONE\\");
  door::DoorAccess(h.door).End().SetLogDirectory(h.Folder());
  h.Put("PLAYERS.DAT", PlayerBytes("Ada", "500", "100", "Peasant", "N", "03-07-1996"));
  h.Put("HIGH15.ANS", "an older bulletin");
  WriteBulletins(h);
  EXPECT_NE(h.Get("HIGH15.ANS"), "an older bulletin");
  EXPECT_TRUE(h.Has("HIGH15.ASC"));
  EXPECT_FALSE(h.Has("GATWRT.ERR"));
  const std::string told = "Could not copy HIGH15.ANS to NO\\SUCH\\FOLDER\\: File not found";
  EXPECT_EQ(h.Row(7).substr(0, told.size()), told);
  h.door.Run([&] { h.door.Exit(door::Ending::kFarewell); });
  // Both copies failed: each has its line, the ANSI one first.
  const std::string log = h.Get("GATWRT.ERR");
  const size_t ansi = log.find(" AT LINE  " + std::to_string(location::kAnsiBulletinCopy) + " ");
  const size_t ascii = log.find(" AT LINE  " + std::to_string(location::kAsciiBulletinCopy) + " ");
  EXPECT_NE(ansi, std::string::npos) << log;
  EXPECT_NE(ascii, std::string::npos) << log;
  EXPECT_LT(ansi, ascii) << log;
}

TEST(BulletinsTest, TheFarewellLeavesTheSysopsCopyMessagesReadable) {
  RecordsHarness h("NO\\SUCH\\FOLDER\\", "NOR\\THIS\\ONE\\");
  door::DoorAccess(h.door).End().SetLogDirectory(h.Folder());
  h.Put("PLAYERS.DAT", PlayerBytes("Ada", "500", "100", "Peasant", "N", "03-07-1996"));
  door::DoorAccess(h.door).Call().BbsKind =
      door::kBbsDoor32Sys;     // a drop file that is not written back
  h.door.ClearScreen(0);       // as the quit path leaves it
  WriteBulletins(h);
  h.door.Run([&] { h.door.Exit(door::Ending::kFarewell); });
  std::string screen;
  for (int row = 1; row <= 23; ++row) screen += h.Row(row) + "\n";
  for (const char* told : {"Creating and copying ANSI bulletin...",
                           "Could not copy HIGH15.ANS to NO\\SUCH\\FOLDER\\: File not found",
                           "Creating and copying ASCII bulletin...",
                           "Could not copy HIGH15.ASC to NOR\\THIS\\ONE\\: File not found",
                           "Thank you for using", "Please wait while"}) {
    EXPECT_NE(screen.find(told), std::string::npos) << told << "\n" << screen;
  }
}

TEST(BulletinsTest, ABulletinOrItsCopyKeepsItsPermissionsAndASymbolicLinkStaysOne) {
  // The BBS made its copy of the bulletin a link into its own text folder, and the sysop
  // made the game's bulletin readable by the group only.
  RecordsHarness h(testing::PlayFiles::kOnDisk, "SHOWN.ANS", "");
  namespace fs = std::filesystem;
  fs::create_directory(h / "TEXT");
  h.Put("TEXT/HIGH15.ANS", "the BBS's old copy");
  fs::create_symlink("TEXT/HIGH15.ANS", h / "SHOWN.ANS");
  h.Put("HIGH15.ASC", "an older bulletin");
  fs::permissions(h / "HIGH15.ASC", fs::perms::owner_read | fs::perms::owner_write |
                                        fs::perms::group_read);
  h.Put("PLAYERS.DAT", PlayerBytes("Ada", "500", "100", "Peasant", "N", "03-07-1996"));
  WriteBulletins(h);
  EXPECT_TRUE(fs::is_symlink(h / "SHOWN.ANS"));
  EXPECT_EQ(h.Get("TEXT/HIGH15.ANS"), h.Get("HIGH15.ANS"));
  EXPECT_NE(h.Get("HIGH15.ASC"), "an older bulletin");
  EXPECT_EQ(fs::status(h / "HIGH15.ASC").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(BulletinsTest, ABulletinThatCannotBeWrittenFailsWithItsLocationAndLeavesNoTrace) {
  // On the disk: the trace a failed replace could leave is the system's own temporary file.
  RecordsHarness h(testing::PlayFiles::kOnDisk);
  h.Put("PLAYERS.DAT", PlayerBytes("Ada", "500", "100", "Peasant", "N", "03-07-1996"));
  h.MakeFolder("HIGH15.ASC");  // a folder in the file's place
  ClosingOf(h.game).WriteAnsiBulletin();
  try {
    ClosingOf(h.game).WriteAsciiBulletin();
    FAIL() << "no failure";
  } catch (const door::RuntimeFailure& failure) {
    EXPECT_EQ(failure.Location(), location::kAsciiBulletinWrite);
  }
  EXPECT_EQ(FilesIn(h, h.Folder()), (std::vector<std::string>{"HIGH15.ANS", "HIGH15.ASC",
                                                           "PLAYERS.DAT", "SETUP.DAT"}));
}

}  // namespace
}  // namespace game
