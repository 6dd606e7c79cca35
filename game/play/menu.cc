#include "game/game.h"

#include "game/screens/screens.h"
#include "game/screens/text_pages.h"
#include "game/text.h"

namespace game {

PlayMarks& Game::Marks() {
  if (!marks_) marks_.emplace(door_.Files(), DataFile("VRPLAY.LCK"));
  return *marks_;
}

bool Game::CheckPlayedToday() const {
  return !day_.NewPlayer && TrimBlanks(day_.LastPlayed) == TrimBlanks(TodayText());
}

bool Game::MainMenu() {
  door_.ClearScreen(0);
  DrawMainMenu(door_, league_.InLeague());
  // T, the league's standings, is on the menu only when the board is in a league.
  const std::string_view keys = league_.InLeague() ? "PISHLTQ" : "PISHLQ";
  // Any other key is refused by the input itself, as a full answer field refuses one: it is
  // not echoed, and a flood of them (or the door's own output echoed back by the line) costs
  // one beep, not a line of output each.
  const std::string_view typed_keys = league_.InLeague() ? "PISHLTQpishltq" : "PISHLQpishlq";
  for (;;) {
    // Step 2: the selection brackets wait for a key, with nothing typed ahead taken.
    door_.FlushInput(door::InputSource::kBoth);
    door_.Print(" ", {.foreground = 0, .background = 7}, {.row = 17, .column = 51});
    std::string key;
    do {
      const door::InputResult typed = door_.Input({.max_length = 1,
                                                   .style = {.foreground = 9, .background = 7},
                                                   .auto_enter = true,
                                                   .prompt_style = {.foreground = 13},
                                                   .place = {.row = 17, .column = 51},
                                                   .keys = typed_keys});
      key = UpperCase(typed.text);
    } while (key.size() != 1 || keys.find(key[0]) == std::string_view::npos);

    switch (key[0]) {
      case 'P': {
        // One player plays on one node at a time: the mark is hers from here until her day
        // or her call ends.
        if (!day_.PlayedThisRun && !Marks().MarkInPlay(door_.Call().UserName)) {
          ShowForAWhile({{"You are already playing on another node.", 13, 0, 22, 21}}, 3);
          break;
        }
        bool allowed = false;
        if (!day_.PlayedThisRun) {
          day_.PlayedThisRun = true;
          // Her record as it is now: another node may have played her day, or crowned or
          // dethroned her, since this call looked her up.
          FindOrEnrolPlayer();
          allowed = !CheckPlayedToday();
        }
        if (allowed) {
          draw_.QuestionCount = 0;
          return true;
        }
        Marks().ClearInPlay();
        ShowForAWhile({{"Sorry!  You can only play Virelanthorne once a day.", 13, 0, 22, 16}},
                      3);
        break;
      }
      case 'I':
        TextPages(door_).ShowInstructions();
        return false;
      case 'S':
        TextPages(door_).ShowStory();
        return false;
      case 'H':
        if (!scores_.Build()) break;
        scores_.Show();
        return false;
      case 'L':
        if (!ListQueens()) break;
        return false;
      case 'T':
        if (!league_.ShowStandings()) break;
        return false;
      case 'Q':
        QuitDoor();
    }
  }
}

}  // namespace game
