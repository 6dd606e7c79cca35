// The players file and its record: field encoding, counting, look-up and safe writes.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>

#include "door/error_codes.h"
#include "door/platform/posix_file_system.h"
#include "door/run_end.h"
#include "game/game_locations.h"
#include "game/records/players_file.h"
#include "game/text.h"
#include "tests/game/stored_records.h"
#include "tests/game/temp_folder.h"

namespace game {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

std::string Bytes(const PlayerRecord& record) { return door::BytesOf(record); }

// Experience, level and date are the same in every record made here, so the tests differ only in
// the name, the gold and the Queen's flag.
std::string StoredRecord(std::string_view name, std::string_view gold, std::string_view flag) {
  return testing::PlayerBytes(name, gold, "0", "Peasant", flag, "03-07-1996");
}

TEST(PlayerRecordTest, FieldsAreLeftJustifiedBlankPaddedAndCut) {
  // The widths are 30 for the name, 7 each for gold and experience, 10 for the level, 1 for the
  // flag and 10 for the date, 65 bytes with no separators. The blanks around the date must be
  // trimmed before it is stored, or its last characters would be cut.
  PlayerRecord record = MakePlayerRecord("Ada Lovelace", 1250, 0, "Squire", "N", " 03-07-1996 ");
  EXPECT_EQ(Bytes(record), std::string("Ada Lovelace") + std::string(18, ' ') + "1250   " +
                               "0      " + "Squire    " + "N" + "03-07-1996");
  // Text too long for its field loses its right end: 35 characters become 30, and the 11 of
  // "Swordswomen" become 10. The value 9,999,999 is the largest that seven digits can hold.
  PlayerRecord long_name =
      MakePlayerRecord(std::string(35, 'x'), 9'999'999, 9'999'999, "Swordswomen", "Y", "");
  EXPECT_EQ(long_name.Name.Text(), std::string(30, 'x'));
  EXPECT_EQ(long_name.Gold.Text(), "9999999");
  EXPECT_EQ(long_name.Level.Text(), "Swordswome");
}

// Leading blanks are skipped and digits are read up to the first other character, so "12AB" gives
// 12. A field without a digit at that point gives 0, which is why "-5" is 0 and not 5 or -5.
TEST(NumberValueTest, ReadsTheDecimalValueAFieldSpells) {
  struct Case {
    const char* text;
    int64_t value;
  } cases[] = {{"1250   ", 1250}, {"       ", 0},  {"", 0},         {"  42", 42},
               {"12AB   ", 12},   {"ABC", 0},      {"-5", 0},       {"0000007", 7},
               {"9999999", 9'999'999}, {"\xff\x01", 0}};
  for (const Case& c : cases) EXPECT_EQ(NumberValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(PlayersFileTest, AMissingFileIsCreatedEmptyAndFindsNobody) {
  door::PosixFileSystem files;
  TempFolder folder;
  PlayersFile players(files, folder / "PLAYERS.DAT");
  // Records are numbered from 1, which leaves 0 free to mean that nobody was found. The record
  // pointer may be null when only the number is wanted.
  EXPECT_EQ(players.FindPlayerByName("Ada", nullptr), 0);
  EXPECT_EQ(players.CountPlayers(), 0);
  EXPECT_TRUE(std::filesystem::exists(folder / "PLAYERS.DAT"));
  EXPECT_EQ(std::filesystem::file_size(folder / "PLAYERS.DAT"), 0u);
}

TEST(PlayersFileTest, NamesMatchIgnoringCaseAndBlanksAndTheFirstRecordWins) {
  door::PosixFileSystem files;
  TempFolder folder;
  WriteFile(folder / "PLAYERS.DAT", StoredRecord("   ada lovelace", "100", "N") +
                                        StoredRecord("Grace Hopper", "200", "N") +
                                        StoredRecord("ADA LOVELACE", "300", "N"));
  PlayersFile players(files, folder / "PLAYERS.DAT");
  PlayerRecord found;
  // Records 1 and 3 both match this name, so the gold of 100, not 300, shows which of them was
  // copied out.
  EXPECT_EQ(players.FindPlayerByName("ADA LOVELACE ", &found), 1);
  EXPECT_EQ(TrimBlanks(found.Gold.Text()), "100");
  EXPECT_EQ(players.FindPlayerByName("grace hopper", &found), 2);
  // The whole name has to match; the beginning of "Grace Hopper" is not enough.
  EXPECT_EQ(players.FindPlayerByName("Grace", &found), 0);
}

// A record stored before names were read as text still holds the caller's escape bytes; her
// name now arrives with the stand-in in their place, and she is still the same player.
TEST(PlayersFileTest, ANameStoredWithControlBytesIsFoundByItsVisibleForm) {
  door::PosixFileSystem files;
  TempFolder folder;
  WriteFile(folder / "PLAYERS.DAT", StoredRecord("Eve\x1b[2J\x7f", "100", "N"));
  PlayersFile players(files, folder / "PLAYERS.DAT");
  EXPECT_EQ(players.FindPlayerByName("EVE?[2J?", nullptr), 1);
  EXPECT_EQ(players.FindPlayerByName("Eve?[2J", nullptr), 0);
}

TEST(PlayersFileTest, ALongNameIsFoundByTheThirtyCharactersStored) {
  door::PosixFileSystem files;
  TempFolder folder;
  const std::string name = "Bartholomew Ignatius Fotheringay-Smythe";  // 39 characters
  PlayersFile players(files, folder / "PLAYERS.DAT");
  players.WritePlayerRecord(1, MakePlayerRecord(name, 1000, 300, "Peasant", "N", "01-01-2000"));
  // The name looked for must be cut to 30 characters as the stored one was. Compared at its full
  // 39 it could never equal the field, and the player would not be found again.
  EXPECT_EQ(players.FindPlayerByName(name, nullptr), 1);
}

TEST(PlayersFileTest, APartialTailIsIgnoredAndCoveredByTheNextNewRecord) {
  door::PosixFileSystem files;
  TempFolder folder;
  WriteFile(folder / "PLAYERS.DAT", StoredRecord("Ada", "100", "N") + "Grace Hop");
  PlayersFile players(files, folder / "PLAYERS.DAT");
  // The file has 65 + 9 = 74 bytes, which is one whole record; the count rounds down.
  ASSERT_EQ(players.CountPlayers(), 1);
  EXPECT_EQ(players.FindPlayerByName("Grace Hop", nullptr), 0);
  const PlayerRecord grace = MakePlayerRecord("Grace", 750, 200, "Peasant", "N", "01-02-2000");
  // The new number comes from the count of whole records, so record 2 starts at byte 65, where the
  // tail starts, and its 65 bytes cover the tail's 9. Appending at the end of the file instead
  // would put this record and those after it out of step.
  players.WritePlayerRecord(players.CountPlayers() + 1, grace);
  EXPECT_EQ(ReadFile(folder / "PLAYERS.DAT"), StoredRecord("Ada", "100", "N") + Bytes(grace));
}

TEST(PlayersFileTest, ARewriteReplacesExactlyItsOwnSixtyFiveBytes) {
  door::PosixFileSystem files;
  TempFolder folder;
  WriteFile(folder / "PLAYERS.DAT", StoredRecord("Ada", "100", "N") +
                                        StoredRecord("Grace", "200", "N") +
                                        StoredRecord("Hedy", "300", "N"));
  PlayersFile players(files, folder / "PLAYERS.DAT");
  const PlayerRecord grace = MakePlayerRecord("Grace", 950, 500, "Peasant", "Y", "01-02-2000");
  // Record 2 lies at bytes 65 to 129. The write must neither touch its neighbours nor cut the file
  // off behind it.
  players.WritePlayerRecord(2, grace);
  EXPECT_EQ(ReadFile(folder / "PLAYERS.DAT"), StoredRecord("Ada", "100", "N") + Bytes(grace) +
                                                  StoredRecord("Hedy", "300", "N"));
}

TEST(PlayersFileTest, RecordNumberZeroAndAnUnreachableFolderAreFailuresAtTheirLocations) {
  door::PosixFileSystem files;
  TempFolder folder;
  PlayersFile players(files, folder / "PLAYERS.DAT");
  try {
    players.WritePlayerRecord(0, PlayerRecord{});
    // FAIL records the failure and returns from the test; it does not throw, so the catch below
    // cannot take it for the expected error.
    FAIL() << "record 0 was written";
  } catch (const door::RuntimeFailure& failure) {
    EXPECT_EQ(failure.Code(), door::kErrBadRecordNumber);
    EXPECT_EQ(failure.Location(), location::kPlayersWrite);
  }
  // Built outside the try block: the constructor must accept a path that cannot be opened, and the
  // error comes with the first use of the file.
  PlayersFile nowhere(files, folder / "no-such-folder" / "PLAYERS.DAT");
  try {
    nowhere.CountPlayers();
    FAIL() << "a file in a missing folder was opened";
  } catch (const door::RuntimeFailure& failure) {
    EXPECT_EQ(failure.Code(), door::kErrFileNotFound);
    // The location names the operation that failed, so it differs from the one checked for the
    // write above.
    EXPECT_EQ(failure.Location(), location::kPlayersCount);
  }
}

TEST(PlayersFileTest, AnAppendCutShortLeavesNoHalfRecord) {
  door::PosixFileSystem files;
  TempFolder folder;
  const std::string ada = StoredRecord("Ada", "100", "N");
  WriteFile(folder / "PLAYERS.DAT", ada);
  PlayersFile players(files, folder / "PLAYERS.DAT");
  // A file-size limit of 100 bytes lets only 35 bytes of the second record in, as a disk
  // that fills up part-way through the write would.
  struct rlimit old_limit {};
  // The limit holds for the whole process, so the old one is kept and put back, or later tests
  // could fail on their own files.
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write return an error, which is what the test needs.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  // Only the soft limit is lowered. A process without privileges could not raise the hard limit
  // again afterwards.
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool failed = false;
  try {
    players.WritePlayerRecord(2, MakePlayerRecord("Grace", 1, 1, "Peasant", "N", "01-01-2000"));
  } catch (const door::RuntimeFailure& failure) {
    // Only noted here, so that the limit and the signal handler are restored before the outcome is
    // judged.
    failed = true;
    EXPECT_EQ(failure.Location(), location::kPlayersWrite);
  }
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_TRUE(failed);
  // The 35 bytes that did get in must be taken off again, bringing the file back from 100 bytes to
  // 65.
  EXPECT_EQ(ReadFile(folder / "PLAYERS.DAT"), ada);
}

}  // namespace
}  // namespace game
