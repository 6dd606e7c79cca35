// SETUP.DAT and where the data files it points at are looked for.
#include <gtest/gtest.h>

#include "door/error_codes.h"
#include "door/platform/posix_file_system.h"
#include "door/run_end.h"
#include "game/records/data_files.h"
#include "game/game_locations.h"
#include "game/records/setup_file.h"
#include "tests/game/temp_folder.h"

namespace game {
namespace {

using testing::TempFolder;
using testing::WriteFile;

TEST(SetupFileTest, ReadsFiveLinesAndTrimsTheDataPath) {
  door::PosixFileSystem files;
  TempFolder folder;
  WriteFile(folder / "SETUP.DAT", "  GAME\\  \r\nunused\r\nC:\\BULL\\\r\n\r\nunused\r\n");
  const GameSetup setup = ReadGameSetup(files, folder / "SETUP.DAT");
  EXPECT_EQ(setup.DataPath, "GAME\\");
  EXPECT_EQ(setup.AnsiBulletinCopy, "C:\\BULL\\");
  EXPECT_EQ(setup.AsciiBulletinCopy, "");
}

TEST(SetupFileTest, AMissingFileOrLineIsAFailure) {
  door::PosixFileSystem files;
  TempFolder folder;
  struct Case {
    const char* contents;  // nullptr: no file
    int code;
    int location;
  } cases[] = {
      {nullptr, door::kErrFileNotFound, location::kSetupOpen},
      {"", door::kErrInputPastEnd, location::kSetupMissingLine},
      {"\n\n\n\n", door::kErrInputPastEnd, location::kSetupMissingLine},
  };
  // The file is removed on every turn, so the nullptr case finds none left by an earlier case.
  // Four line ends make only four lines, so the read of the fifth runs past the end.
  for (const Case& c : cases) {
    std::filesystem::remove(folder / "SETUP.DAT");
    if (c.contents) WriteFile(folder / "SETUP.DAT", c.contents);
    try {
      ReadGameSetup(files, folder / "SETUP.DAT");
      // Reached only when nothing was thrown. The null contents are replaced by a word, since
      // streaming a null char pointer is undefined.
      ADD_FAILURE() << "read a setup file of " << (c.contents ? c.contents : "(none)");
    } catch (const door::RuntimeFailure& failure) {
      EXPECT_EQ(failure.Code(), c.code);
      EXPECT_EQ(failure.Location(), c.location);
    }
  }
  // Five lines, the last without its line end, are enough.
  WriteFile(folder / "SETUP.DAT", "\n\n\n\nlast");
  EXPECT_NO_THROW(ReadGameSetup(files, folder / "SETUP.DAT"));
}

TEST(DataFilesTest, TheDataPathIsAPrefixAndABackslashASeparator) {
  const std::filesystem::path play = "/play";
  EXPECT_EQ(JoinDataPath(play, "", "PLAYERS.DAT"), "/play/PLAYERS.DAT");
  EXPECT_EQ(JoinDataPath(play, "GAME\\", "PLAYERS.DAT"), "/play/GAME/PLAYERS.DAT");
  EXPECT_EQ(JoinDataPath(play, "GAME/", "PLAYERS.DAT"), "/play/GAME/PLAYERS.DAT");
  // No separator is added between the path and the name: GAME without its backslash runs straight
  // into PLAYERS.DAT.
  EXPECT_EQ(JoinDataPath(play, "GAME", "PLAYERS.DAT"), "/play/GAMEPLAYERS.DAT");
  // An absolute data path replaces the play folder instead of being added to it.
  EXPECT_EQ(JoinDataPath(play, "/srv/vr/", "PLAYERS.DAT"), "/srv/vr/PLAYERS.DAT");
}

TEST(DataFilesTest, AnExistingFileIsFoundIgnoringCaseAndANewOneKeepsItsName) {
  TempFolder folder;
  door::PosixFileSystem files;
  std::filesystem::create_directory(folder / "Game");
  WriteFile(folder / "Game" / "players.dat", "x");
  EXPECT_EQ(FindIgnoringCase(files, folder / "GAME" / "PLAYERS.DAT"), folder / "Game" / "players.dat");
  // The folder is matched on its own even when the file is missing, so a new file lands in the
  // existing Game folder under the spelling asked for. With no such folder either, as in the next
  // check, the path comes back unchanged.
  EXPECT_EQ(FindIgnoringCase(files, folder / "GAME" / "QUENSLST.DAT"), folder / "Game" / "QUENSLST.DAT");
  EXPECT_EQ(FindIgnoringCase(files, folder / "NEW" / "A.DAT"), folder / "NEW" / "A.DAT");
  WriteFile(folder / "PLAYERS.DAT", "y");
  EXPECT_EQ(FindIgnoringCase(files, folder / "PLAYERS.DAT"), folder / "PLAYERS.DAT");
}

}  // namespace
}  // namespace game
