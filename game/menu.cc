#include "game/game.h"

#include "game/screens.h"
#include "game/text.h"

namespace game {

PlayMarks& Game::Marks() {
  if (!marks_) marks_.emplace(door_.Files(), DataFile("VRPLAY.LCK"));
  return *marks_;
}

bool Game::CheckPlayedToday() const {
  return !state_.NewPlayer && TrimBlanks(state_.LastPlayed) == TrimBlanks(TodayText());
}

bool Game::MainMenu() {
  door_.ClearScreen(0);
  DrawMainMenu(door_, InLeague());
  // T, the league's standings, is on the menu only when the board is in a league.
  const std::string_view keys = InLeague() ? "PISHLTQ" : "PISHLQ";
  for (;;) {
    // Step 2: the selection brackets wait for a key, with nothing typed ahead taken.
    door_.FlushInput(0);
    door_.DoorPrint(" ", 0, 7, 0, 0, 17, 51, 0);
    std::string key;
    do {
      door_.DoorInput(1, 0, 9, 7, 1, "", 13, 0, 17, 51, 1);
      key = UpperCase(door_.Terminal().InputText);
    } while (key.size() != 1 || keys.find(key[0]) == std::string_view::npos);

    switch (key[0]) {
      case 'P': {
        // One player plays on one node at a time: the mark is hers from here until her day
        // or her call ends.
        if (!state_.PlayedThisRun && !Marks().MarkInPlay(door_.Call().UserName)) {
          ShowForAWhile({{"You are already playing on another node.", 13, 0, 22, 21}}, 3);
          break;
        }
        bool allowed = false;
        if (!state_.PlayedThisRun) {
          state_.PlayedThisRun = true;
          // Her record as it is now: another node may have played her day, or crowned or
          // dethroned her, since this call looked her up.
          FindOrEnrolPlayer();
          allowed = !CheckPlayedToday();
        }
        if (allowed) {
          state_.QuestionCount = 0;
          return true;
        }
        Marks().ClearInPlay();
        ShowForAWhile({{"Sorry!  You can only play Virelanthorne once a day.", 13, 0, 22, 16}},
                      3);
        break;
      }
      case 'I':
        ShowInstructions();
        return false;
      case 'S':
        ShowStory();
        return false;
      case 'H':
        if (!BuildScoreTable()) break;
        ShowHighScores();
        return false;
      case 'L':
        if (!ListQueens()) break;
        return false;
      case 'T':
        if (!ShowLeagueStandings()) break;
        return false;
      case 'Q':
        QuitDoor();
    }
  }
}

}  // namespace game
