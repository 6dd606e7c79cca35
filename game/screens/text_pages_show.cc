#include "game/screens/text_pages.h"

#include "door/face.h"
#include "game/text.h"

// The menu's instructions and story: fixed text pages, each page written over the last.
namespace game {

void TextPages::ShowInstructions() {
  door_.ClearScreen(0);
  for (int page = 1; page <= 3; ++page) {
    WritePage(door_, InstructionsPage(page));
    if (page == 3) break;
    if (UpperCase(door_.PressEnterOrExit().text) == "E") return;
  }
  door_.PressEnter();
}

void TextPages::ShowStory() {
  door_.ClearScreen(0);
  WritePage(door_, StoryPage());
  door_.PressEnter();
}

}  // namespace game
