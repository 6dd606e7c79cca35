#pragma once

#include <string>
#include <string_view>

#include "game/league/league_state.h"

// Every text the league carries (a name, a level, a date, a file name, a note) is shown to
// callers and sysops as text, never obeyed by a terminal as a command. The rule is the game's
// own for names (door/ascii_text.h): each control byte stands in as '?', and every other
// byte, the PC character set's letters included, is kept.
namespace game::league {

// The text as the league shows and stores it.
std::string LeagueText(std::string_view text);
// Whether the text holds a byte no board writes (a control byte).
bool HoldsControlBytes(std::string_view text);

// A state stored before texts were cleaned, cleaned: every player's name, level and date, and
// every note of the history. Two players whose names now read the same become one, the newer.
void CleanStoredTexts(LeagueState& state);

}  // namespace game::league
