#include "game/game.h"

#include "game/screens/board_layout.h"
#include "game/game_locations.h"
#include "game/product.h"
#include "game/records/question_file.h"
#include "game/records/writable_check.h"
#include "game/screens/screens.h"
#include "game/text.h"

namespace game {

void Game::RunDoor(const std::vector<std::string>& arguments,
                   const door::Environment& environment) {
  door_.SetProduct(std::string(kProductName), std::string(kProductVersion));
  door_.Start(arguments, environment);
  StartGame();
}

namespace {

// The colour question for a caller whose BBS has colour off: Y plays in colour, N leaves.
bool CallerWantsColour(door::Face& door) {
  door.ClearScreen(0);
  const char* lines[] = {
      "The program has detected that your board setting is",
      "for a non-ANSI mode.  This door uses ANSI graphics.",
      "Therefore, you must have an ANSI compatible system.",
      "Does your system support ANSI graphics?",
  };
  int row = 1;
  for (const char* line : lines)
    door.Print(line, {.foreground = 7}, {.row = row++, .column = 1}, {.new_line = true});
  door.Print("[Y] - Yes.  This means you can play.", {.foreground = 7}, {.row = 6, .column = 1},
             {.new_line = true});
  door.Print("[N] - No.   Quits back to the BBS.", {.foreground = 7}, {.row = 7, .column = 1},
             {.new_line = true});
  door.Print("Make your selection:  [ ]", {.foreground = 7}, {.row = 9, .column = 1},
             {.new_line = true});
  for (;;) {
    const door::InputResult typed = door.Input({.max_length = 1,
                                                .style = {.foreground = 7},
                                                .auto_enter = true,
                                                .prompt_style = {.foreground = 13},
                                                .place = {.row = 9, .column = 24}});
    const std::string key = UpperCase(typed.text);
    if (key == "Y") return true;
    if (key == "N") return false;
  }
}

}  // namespace

void Game::StartGame() {
  door_.SetFailureHandler([this](int code, int location) { OnGameError(code, location); });
  saved_colour_setting_ = door_.Call().ColourOn;

  door_.DetectAnsi();
  if (!door_.Call().AnsiGraphics) {
    door_.ClearScreen(0);
    Write("This door program requires ANSI.SYS compatibility.", 7, 0, 1, 1);
    Write("Returning you back to the BBS...", 7, 0, 2, 1);
    door_.Pause(door::PauseUnits{3});
    door_.Exit(door::Ending::kFarewell);
  }

  saved_colour_setting_ = door_.Call().ColourOn;
  if (!saved_colour_setting_) {
    if (!CallerWantsColour(door_)) {
      door_.ClearScreen(0);
      door_.Exit(door::Ending::kFarewell);
    }
    door_.SetColour(true);
  }

  // The game's own files are checked before the title, so that a sysop's mistake is named at
  // once rather than found by a caller in the middle of play.
  door_.StartupStep("SETUP.DAT");
  ReadGameSetup();
  door_.StartupStep("the question file");
  CheckQuestionFile(door_.Files(), QuestionFilePath(), location::kQuestionsAtStart);
  door_.StartupStep("the game's data files", "cannot be written");
  CheckDataFilesWritable();
  door_.StartupDone();
  league_.LoadFile();
  // This node is in a call until the process ends; a sysop's reset waits for it.
  Marks().MarkInCall();

  door_.ClearScreen(0);
  DrawTitleScreen(door_);
  door_.PressEnter();

  FindOrEnrolPlayer();

  draw_.OrderPosition = 0;
  SeedRandom(options_.random_seed ? *options_.random_seed
                                  : static_cast<uint32_t>(door_.WallClock().SecondOfDay()));
  FillQuestionOrder();
  ShuffleQuestionOrder();

  day_.CorrectCount = 0;
  day_.PlayedThisRun = false;
  MainLoop();
}

void Game::CheckDataFilesWritable() {
  // A call that cannot save would show the title and then drop the caller at her first key:
  // the players file and the queens list are made at the first save, and both are locked
  // for it. The lock file of the marks is only used when it opens.
  const std::vector<WrittenFile> written = {{DataFile("PLAYERS.DAT"), true},
                                            {QueensListPath(), true},
                                            {DataFile("VRPLAY.LCK"), false}};
  // One name per node, so that two nodes starting at once never share it.
  const std::string probe = ".VRWRITE." + std::to_string(door_.Call().NodeNumber);
  CheckWritable(door_.Files(), written, probe, location::kDataFilesUnwritable);
}

void Game::ReadGameSetup() { setup_ = game::ReadGameSetup(door_.Files(), options_.directory / "SETUP.DAT"); }

void Game::FindOrEnrolPlayer() {
  const std::string& user_name = door_.Call().UserName;
  PlayersFile players = Players();
  PlayerRecord record;
  const int64_t found = players.FindPlayerByName(user_name, &record);
  if (found > 0) {
    day_.NewPlayer = false;
    day_.PlayerName = record.Name.Text();
    day_.Level = record.Level.Text();
    day_.QueenFlag = record.QueenFlag.Text();
    day_.Gold = std::min(NumberValue(record.Gold.Text()), kMostPoints);
    day_.Experience = std::min(NumberValue(record.Experience.Text()), kMostPoints);
    day_.LastPlayed = record.LastPlayed.Text();
    day_.RecordNumber = found;
    player_on_file_ = true;
    return;
  }
  day_.NewPlayer = true;
  day_.PlayerName = user_name;
  day_.Level = "Peasant";
  day_.Gold = 0;
  day_.Experience = 0;
  day_.QueenFlag = "N";
  day_.LastPlayed = TodayText();
  day_.RecordNumber = players.CountPlayers() + 1;
  player_on_file_ = false;
}

void Game::FindReigningQueen() {
  reign_.QueenExists = false;
  PlayerRecord record;
  const int64_t n = Players().FindQueenRecord(&record);
  if (n == 0) return;  // the old copy stays; only QueenExists says nobody reigns
  reign_.QueenExists = true;
  ReigningQueenCopy& queen = reign_.ReigningQueen;
  queen.Name = record.Name.Text();
  queen.Level = record.Level.Text();
  queen.QueenFlag = record.QueenFlag.Text();
  queen.Gold = record.Gold.Text();
  queen.Experience = record.Experience.Text();
  queen.LastPlayed = record.LastPlayed.Text();
  queen.RecordNumber = n;
}

void Game::MainLoop() {
  for (;;) {
    if (!MainMenu()) continue;
    if (SameText(day_.QueenFlag, "Y")) {
      // The Queen answers no more questions.
      ShowQueenNotice();
      Marks().ClearInPlay();
      continue;
    }
    door_.ClearScreen(0);
    DrawGameBoard(door_);
    FindReigningQueen();
    if (!DrawQuestionForToday()) {
      // Not one question to ask: the day is not begun, and nothing is written.
      ShowForAWhile({{"I have no questions for you today.", 14, 0, 18, board::kWizardColumn}}, 4);
      Marks().ClearInPlay();
      continue;
    }
    BuildHint();
    // A day begun is a day played: a player on file has it on file before her first question,
    // so a hang-up never opens the day again.
    if (player_on_file_) SavePlayer();
    AskQuestions();
    Marks().ClearInPlay();  // her day is over (QUIT ends the call, and the mark with it)
  }
}

}  // namespace game
