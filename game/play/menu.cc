#include "game/play/main_menu.h"

#include <string>
#include <string_view>

#include "game/screens/notice.h"
#include "game/screens/screens.h"
#include "game/screens/text_pages.h"
#include "game/text.h"

namespace game {

MainMenu::Choice MainMenu::Choose() {
  LeagueGame& league = parts_.league;
  door_.ClearScreen(0);
  DrawMainMenu(door_, league.InLeague());
  // T, the league's standings, is on the menu only when the board is in a league.
  const std::string_view keys = league.InLeague() ? "PISHLTQ" : "PISHLQ";
  // Any other key is refused by the input itself, as a full answer field refuses one: it is
  // not echoed, and a flood of them (or the door's own output echoed back by the line) costs
  // one beep, not a line of output each.
  const std::string_view typed_keys = league.InLeague() ? "PISHLTQpishltq" : "PISHLQpishlq";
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
      case 'P':
        if (StartPlay()) return Choice::kPlay;
        break;
      case 'I':
        TextPages(door_).ShowInstructions();
        return Choice::kShown;
      case 'S':
        TextPages(door_).ShowStory();
        return Choice::kShown;
      case 'H':
        if (!parts_.scores.Build()) break;
        parts_.scores.Show();
        return Choice::kShown;
      case 'L':
        if (!parts_.crown.ListQueens()) break;
        return Choice::kShown;
      case 'T':
        if (!league.ShowStandings()) break;
        return Choice::kShown;
      case 'Q':
        return Choice::kQuit;
    }
  }
}

bool MainMenu::StartPlay() {
  PlayerDay& day = parts_.caller.Day();
  // One player plays on one node at a time: the mark is hers from here until her day or her
  // call ends.
  if (!day.played_this_run && !parts_.records.Marks().MarkInPlay(door_.Call().UserName)) {
    ShowForAWhile(door_, {{"You are already playing on another node.", 13, 0, 22, 21}}, 3);
    return false;
  }
  bool allowed = false;
  if (!day.played_this_run) {
    day.played_this_run = true;
    // Her record as it is now: another node may have played her day, or crowned or
    // dethroned her, since this call looked her up.
    parts_.caller.FindOrEnrolPlayer();
    allowed = !parts_.caller.PlayedToday();
  }
  if (allowed) {
    parts_.order.Draw().question_count = 0;
    return true;
  }
  parts_.records.Marks().ClearInPlay();
  ShowForAWhile(door_, {{"Sorry!  You can only play Virelanthorne once a day.", 13, 0, 22, 16}},
                3);
  return false;
}

}  // namespace game
