#include "game/play/opening.h"

#include <string>
#include <vector>

#include "game/game_locations.h"
#include "game/records/question_file.h"
#include "game/records/writable_check.h"
#include "game/screens/line_write.h"
#include "game/screens/screens.h"
#include "game/text.h"

namespace game {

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

void Opening::Open() {
  colour_was_on_ = door_.Call().ColourOn;

  door_.DetectAnsi();
  if (!door_.Call().AnsiGraphics) {
    door_.ClearScreen(0);
    WriteLine(door_, "This door program requires ANSI.SYS compatibility.", 7, 0, 1, 1);
    WriteLine(door_, "Returning you back to the BBS...", 7, 0, 2, 1);
    door_.Pause(door::PauseUnits{3});
    door_.Exit(door::Ending::kFarewell);
  }

  colour_was_on_ = door_.Call().ColourOn;
  if (!colour_was_on_) {
    if (!CallerWantsColour(door_)) {
      door_.ClearScreen(0);
      door_.Exit(door::Ending::kFarewell);
    }
    door_.SetColour(true);
  }

  // The game's own files are checked before the title, so that a sysop's mistake is named at
  // once rather than found by a caller in the middle of play.
  door_.StartupStep("SETUP.DAT");
  records_.ReadGameSetup();
  door_.StartupStep("the question file");
  CheckQuestionFile(door_.Files(), records_.QuestionFilePath(), location::kQuestionsAtStart);
  door_.StartupStep("the game's data files", "cannot be written");
  CheckDataFilesWritable();
  door_.StartupDone();
  league_.LoadFile();
  // This node is in a call until the process ends; a sysop's reset waits for it.
  records_.Marks().MarkInCall();

  door_.ClearScreen(0);
  DrawTitleScreen(door_);
  door_.PressEnter();
}

void Opening::CheckDataFilesWritable() {
  // A call that cannot save would show the title and then drop the caller at her first key:
  // the players file and the queens list are made at the first save, and both are locked
  // for it. The lock file of the marks is only used when it opens.
  const std::vector<WrittenFile> written = {{records_.PlayersPath(), true},
                                            {records_.QueensListPath(), true},
                                            {records_.DataFile("VRPLAY.LCK"), false}};
  // One name per node, so that two nodes starting at once never share it.
  const std::string probe = ".VRWRITE." + std::to_string(door_.Call().NodeNumber);
  CheckWritable(door_.Files(), written, probe, location::kDataFilesUnwritable);
}

}  // namespace game
