// The game's opening: the ANSI test, the colour question, the setup file and failures of the
// game's file work, which end through the game's handler with the colour setting put back.
#include "tests/game/play_fixture.h"

#include <functional>
#include <set>

#include "door/run_end.h"
#include "game/game_locations.h"
#include "tests/support/game_access.h"
#include "tests/support/door_access.h"

namespace game {
namespace {

using testing::PlayTest;

class StartUpTest : public PlayTest {
 protected:
  // Holds what the game logged. The tests tell one failure from another by the line number in it,
  // so those numbers must stay distinct.
  std::string ErrorLog() { return folder.Get("GATWRT.ERR"); }
};

TEST_F(StartUpTest, ACallerWithoutAnsiIsSentBack) {
  door::DoorAccess(door).Call().AnsiGraphics = false;
  fake.line.on_send = nullptr;  // the caller's terminal never answers the position request
  Run();
  EXPECT_TRUE(Sent("This door program requires ANSI.SYS compatibility."));
  EXPECT_TRUE(Sent("Returning you back to the BBS..."));
  EXPECT_FALSE(Sent("V i r e l a n t h o r n e"));
}

// The x typed first must be passed over; the question then takes the answer that follows. With Y
// the remaining keys pass the title, leave the menu and close the last prompt. With N the menu is
// never reached.
TEST_F(StartUpTest, TheColourQuestionTakesOnlyYOrN) {
  for (const char* answer : {"N", "Y"}) {
    SCOPED_TRACE(answer);
    testing::AnotherCall call(door.Call(), folder, 7);
    door::DoorAccess(call.kit).Call().ColourOn = false;
    bool colour_during_run = false;
    call.platform.waiter.CallerTypes("x");
    call.platform.waiter.CallerTypes(answer);
    // Sampled at the title's wait, after the answer and before the end of the call puts the
    // setting back. Reading it after the run would show only the restored value.
    call.platform.waiter.WhenWaiting([&] { colour_during_run = door::DoorAccess(call.kit).Call().ColourOn; });
    call.platform.waiter.CallerTypes("\r");  // the title
    call.platform.waiter.CallerTypes("Q");
    call.platform.waiter.CallerTypes("\r");
    call.Run();
    EXPECT_TRUE(call.Sent("Does your system support ANSI graphics?"));
    const bool played = call.Sent("M a i n  M e n u");
    EXPECT_EQ(played, std::string(answer) == "Y");
    if (played) {
      EXPECT_TRUE(colour_during_run);
    }
    EXPECT_FALSE(door::DoorAccess(call.kit).Call().ColourOn);  // the BBS's setting is back for the drop file
  }
}

TEST_F(StartUpTest, AMissingSetupFileEndsThroughTheGamesHandler) {
  folder.Remove("SETUP.DAT");
  // Colour starts off and the caller's Y turns it on, so finding it off at the end shows that the
  // handler restored it.
  door::DoorAccess(door).Call().ColourOn = false;
  Step(Prompt::kColourQuestion, [] { return std::string("Y"); });
  Run();
  EXPECT_NE(ErrorLog().find("in Line 201 "), std::string::npos) << ErrorLog();
  EXPECT_FALSE(door::DoorAccess(door).Call().ColourOn);
}

TEST_F(StartUpTest, APlayersFileThatCannotBeOpenedEndsThroughTheHandler) {
  // A folder of that name exists but cannot be opened as a file, which makes the open fail without
  // any fake error. The failure comes before the menu is drawn.
  folder.MakeFolder("PLAYERS.DAT");  // a folder where the file goes
  door::DoorAccess(door).Call().ColourOn = false;
  Step(Prompt::kColourQuestion, [] { return std::string("Y"); });
  StartAtMenu();
  Run();
  EXPECT_NE(ErrorLog().find("in Line 213 "), std::string::npos) << ErrorLog();
  EXPECT_FALSE(door::DoorAccess(door).Call().ColourOn);
  EXPECT_FALSE(Sent("M a i n  M e n u"));
}

TEST_F(StartUpTest, TheDataPathLeadsToTheDataFilesInAnyLetterCase) {
  folder.MakeFolder("data");
  folder.Put("data/vrquest1.dat", folder.Get("VRQUEST1.DAT"));
  // With the copy in the play folder gone, a question can come only from data/vrquest1.dat. One
  // correct answer therefore proves that both the folder and the file were matched without regard
  // to case.
  folder.Remove("VRQUEST1.DAT");
  folder.Put("SETUP.DAT", "  DATA\\  \n\n\n\n\n");
  StartAtMenu();
  Menu('P');
  PlayQuestion(0);
  Type("QUIT");
  PressEnter();
  Run();
  EXPECT_EQ(DayOf(game).correct_count, 1);
  // The players file did not exist in the data folder, so it is created there under the game's own
  // capitals.
  EXPECT_TRUE(folder.Has("data/PLAYERS.DAT"));
}

TEST_F(StartUpTest, TheGamesFilesAreCheckedByNameBeforeTheTitle) {
  const struct {
    const char* what;
    std::function<void(door::FakeFileSystem&, const std::filesystem::path&)> spoil;
    const char* logged;
    const char* detail;
    const char* notice;
  } cases[] = {
      {"no question file",
       [](door::FakeFileSystem& files, const auto& f) { files.Remove(f / "VRQUEST1.DAT"); },
       "ERROR #  53  in Line 223 ", "VRQUEST1.DAT was not found, nor VRQUEST1.DAT in any letter case there",
       "the question file was not found"},
      {"a pipe for the question file",
       [](door::FakeFileSystem& files, const auto& f) {
         files.Remove(f / "VRQUEST1.DAT");
         files.PutSpecial(f / "VRQUEST1.DAT", door::PathKind::kPipe);
       },
       "ERROR #  75  in Line 223 ", "VRQUEST1.DAT is a named pipe, not a file",
       "the question file could not be read"},
      {"a short SETUP.DAT",
       [](door::FakeFileSystem& files, const auto& f) {
         files.PutFile(f / "SETUP.DAT", "\r\n\r\n\r\n");
       },
       "ERROR #  62  in Line 202 ", "SETUP.DAT has 3 lines; it needs 5", "SETUP.DAT could not be read"},
      {"a pipe for SETUP.DAT",
       [](door::FakeFileSystem& files, const auto& f) {
         files.Remove(f / "SETUP.DAT");
         files.PutSpecial(f / "SETUP.DAT", door::PathKind::kPipe);
       },
       "ERROR #  75  in Line 201 ", "SETUP.DAT is a named pipe, not a file",
       "SETUP.DAT could not be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // This call has its own files in memory, so spoiling them leaves the fixture's folder as it
    // was for the next case.
    testing::AnotherCall call(door.Call(), 7);
    door::FakeFileSystem& own = call.platform.memory_files;
    const std::filesystem::path& own_folder = testing::AnotherCall::kOwnFolder;
    for (const char* name : {"SETUP.DAT", "VRQUEST1.DAT"}) {
      own.PutFile(own_folder / name, folder.Get(name));
    }
    // The good files must be in place first: each case then spoils just one of them, and the
    // logged line and detail can only come from that one.
    c.spoil(own, own_folder);
    door::DoorAccess(call.kit).Call().ProductName = "Virelanthorne";
    call.Run();
    const std::string log = own.Bytes(own_folder / "GATWRT.ERR");
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    // The detail stands on an indented line of its own below the error line. Searching from there
    // keeps a match in the error line from counting.
    const size_t detail_line = log.find("\r\n    ");
    ASSERT_NE(detail_line, std::string::npos) << log;
    EXPECT_NE(log.find(c.detail, detail_line), std::string::npos) << log;
    EXPECT_NE(call.platform.console.standard_error.find(c.detail), std::string::npos)
        << call.platform.console.standard_error;
    // Wrapped within 79 columns: its words, each line end read as a blank, are what count.
    std::string words = call.platform.line.Sent();
    // Each pair found becomes one blank, so the next search from the same place moves on to the
    // following line end and the loop finishes.
    for (size_t at = words.find("\r\n"); at != std::string::npos; at = words.find("\r\n", at)) {
      words.replace(at, 2, " ");
    }
    EXPECT_NE(words.find(std::string(" Virelanthorne could not start: ") + c.notice +
                         ". The sysop has been told. "),
              std::string::npos)
        << call.platform.line.Sent();
    EXPECT_FALSE(call.Sent("V i r e l a n t h o r n e"));  // the title never came
    // Looking for a missing question file must not create it, or the next call would find an empty
    // bank instead of a missing file.
    if (std::string(c.what) == "no question file") {
      EXPECT_FALSE(own.HasFile(own_folder / "VRQUEST1.DAT")) << "an empty one was made";
    }
  }
}

TEST_F(StartUpTest, AQuestionFileRemovedDuringTheCallIsAFailureNotAnEmptyFile) {
  StartAtMenu();
  fake.waiter.WhenWaiting([this] { folder.Remove("VRQUEST1.DAT"); });
  Menu('P');
  Run();
  EXPECT_NE(ErrorLog().find("ERROR #  53  in Line 220 "), std::string::npos) << ErrorLog();
  EXPECT_FALSE(folder.Has("VRQUEST1.DAT"));
}

// A bank too small for a day ends the day, not the call: what was earned is kept, and the
// sysop finds the failure in the log at the end of the call.
TEST_F(StartUpTest, AQuestionFileWithNoQuestionEndsThePlayBeforeItBegins) {
  // An empty file passes the check at the start, since it exists and can be read. The lack of
  // questions shows only when the day's draw begins.
  folder.Put("VRQUEST1.DAT", "");
  WritePlayers({MakePlayerRecord("Ada Lovelace", 2000, 600, "Peasant", "N", "03-01-1996")});
  const std::string players = PlayersBytes();
  StartAtMenu();
  Menu('P');
  Quit();  // back at the menu
  Run();
  EXPECT_TRUE(Sent("I have no questions for you today."));
  // The record keeps its old date of 03-01-1996 as well as its gold, so the failed attempt does
  // not use up her play for the day.
  EXPECT_EQ(PlayersBytes(), players);  // the day never began
  EXPECT_NE(ErrorLog().find("AT LINE  221 "), std::string::npos) << ErrorLog();
}

TEST_F(StartUpTest, ABankUsedUpEndsTheDayEarlyWithEverythingSaved) {
  // The source line holds the question's number, its text and its answer, parted by tabs.
  UseQuestionSource("7\tThe only question?\tYes it is\n");
  StartAtMenu();
  Menu('P');
  PlayQuestion(0);
  Quit();
  Run();
  EXPECT_EQ(DrawOf(game).question_count, 1);
  // After the one question is answered, the draw goes through the rest of the 500 places in the
  // order, finds nothing more and ends the day. The count stays at 1, and the 1000 gold and 300
  // experience of one first-try answer are saved.
  EXPECT_EQ(DrawOf(game).order_position, 500);
  EXPECT_TRUE(Sent("I have no more questions for you today."));
  EXPECT_EQ(PlayersBytes(), Bytes(MakePlayerRecord("Ada Lovelace", 1000, 300, "Peasant", "N",
                                                   "03-07-1996")));
  EXPECT_NE(ErrorLog().find("AT LINE  222 "), std::string::npos) << ErrorLog();
  // Failures that end the run are logged with "in Line", and those the game carries on from with
  // "AT LINE". Only the second form may appear here.
  EXPECT_EQ(ErrorLog().find("in Line"), std::string::npos) << ErrorLog();
}

TEST_F(StartUpTest, DrawnNumbersWithNoQuestionAreSkipped) {
  // The small bank holds 1-12 only: every question asked is a different one of them.
  StartAtMenu();
  Menu('P');
  std::set<std::string> asked;
  for (int q = 0; q < 10; ++q) {
    // The step runs when the answer prompt is waiting, so it reads the question drawn at that
    // moment. A set drops repeats, so ten entries after ten prompts mean that no question came
    // twice.
    Step(Prompt::kAnswer, [this, &asked] {
      asked.insert(DrawOf(game).question_text);
      return std::string(TrimBlanks(DrawOf(game).answer_text)) + "\r";
    });
  }
  Quit();
  Run();
  EXPECT_EQ(asked.size(), 10u);
  EXPECT_EQ(DayOf(game).correct_count, 10);
}

TEST_F(StartUpTest, AnImpossibleStoredYearStopsTheProgramWithItsMessage) {
  // The conversion is called directly, outside Run, so the exception that ends the program arrives
  // here and can be checked.
  EXPECT_THROW(DatesOf(game).Date2Julian("01-01-1500"), door::RunEnded);
  bool shown = false;
  // Every row is searched, so the test does not depend on where the message is placed.
  for (int row = 1; row <= 25; ++row) {
    const std::string text = door::DoorAccess(door).LocalScreen().RowText(row);
    shown = shown || text.find("Date2Julian: Year is less than 1583") != std::string::npos;
  }
  EXPECT_TRUE(shown);
  EXPECT_FALSE(Sent("Date2Julian"));  // the local screen only
  // The same object still converts a valid date after the failure. 2451545 is the Julian day
  // number of 1 January 2000.
  EXPECT_EQ(DatesOf(game).Date2Julian("01-01-2000"), 2451545);
}

}  // namespace
}  // namespace game
