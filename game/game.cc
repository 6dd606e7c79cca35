#include "game/game.h"

#include <utility>

#include "game/product.h"
#include "game/screens/board_layout.h"
#include "game/screens/notice.h"
#include "game/screens/screens.h"
#include "game/text.h"

namespace game {

Game::Game(door::Face& door, GameOptions options)
    : door_(door), options_(std::move(options)), records_(door_.Files(), options_.directory) {}

void Game::RunDoor(const std::vector<std::string>& arguments,
                   const door::Environment& environment) {
  door_.SetProduct(std::string(kProductName), std::string(kProductVersion));
  door_.Start(arguments, environment);
  StartGame();
}

void Game::StartGame() {
  door_.SetFailureHandler([this](int code, int location) { OnGameError(code, location); });
  opening_.Open();

  caller_.FindOrEnrolPlayer();
  order_.Shuffle(options_.random_seed
                     ? *options_.random_seed
                     : static_cast<uint32_t>(door_.WallClock().SecondOfDay()));
  caller_.Day().correct_count = 0;
  caller_.Day().played_this_run = false;
  MainLoop();
}

void Game::MainLoop() {
  PlayMarks& marks = records_.Marks();
  for (;;) {
    const MainMenu::Choice choice = menu_.Choose();
    if (choice == MainMenu::Choice::kQuit) QuitDoor();
    if (choice != MainMenu::Choice::kPlay) continue;
    if (SameText(caller_.Day().queen_flag, "Y")) {
      // The Queen answers no more questions.
      crown_.ShowQueenNotice();
      marks.ClearInPlay();
      continue;
    }
    door_.ClearScreen(0);
    DrawGameBoard(door_);
    crown_.FindReigningQueen();
    if (!order_.DrawQuestionForToday()) {
      // Not one question to ask: the day is not begun, and nothing is written.
      ShowForAWhile(door_,
                    {{"I have no questions for you today.", 14, 0, 18, board::kWizardColumn}},
                    4);
      marks.ClearInPlay();
      continue;
    }
    order_.BuildHint();
    // A day begun is a day played: a player on file has it on file before her first question,
    // so a hang-up never opens the day again.
    if (caller_.OnFile()) caller_.SavePlayer();
    if (play_.AskQuestions() == DayOfPlay::DayEnd::kQuit) QuitDoor();
    marks.ClearInPlay();  // her day is over (QUIT ends the call, and the mark with it)
  }
}

void Game::QuitDoor() {
  door_.ClearScreen(0);
  ShowExitScreen(door_);
  door_.PressEnter();
  door_.ClearScreen(0);
  closing_.WriteBulletins();
  door_.SetColour(opening_.ColourWasOn());
  door_.Exit(door::Ending::kFarewell);
}

void Game::OnGameError(int code, int location) {
  door_.SetColour(opening_.ColourWasOn());
  door_.ErrorStop(code, location);
}

}  // namespace game
