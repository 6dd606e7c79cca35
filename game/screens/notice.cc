/*
 * Shows a few lines for a set time and then wipes them, leaving blanks rather than whatever stood
 * there before.
 */
#include "game/screens/notice.h"

#include <string>

namespace game {
namespace {

// The text comes apart from the line, so that words and blanks share one place and colour.
void WriteLine(door::Face& door, std::string_view text, const NoticeLine& line) {
  door.Print(text, {.foreground = line.foreground, .background = line.background},
             {.row = line.row, .column = line.column}, {.new_line = true});
}

}  // namespace

void ShowForAWhile(door::Face& door, std::initializer_list<NoticeLine> lines, int units) {
  for (const NoticeLine& line : lines) WriteLine(door, line.text, line);
  door.Pause(door::PauseUnits{units});
  for (const NoticeLine& line : lines) WriteLine(door, std::string(line.text.size(), ' '), line);
}

}  // namespace game
