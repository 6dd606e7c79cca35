#pragma once

#include <span>
#include <string_view>

namespace door {
class Face;
}

namespace game {

// One row of a text page. A title is written as it stands at its column; every other row is
// written whole from column 1 to column 79 (blanks up to its column, its text, blanks after),
// so that a later page on the same rows covers an earlier one without clearing the screen.
struct PageRow {
  enum Kind { kTitle, kFullRow };
  int row;
  int column;       // where the text begins; 5 for a paragraph's first line, else mostly 1
  int foreground;   // on black
  std::string_view text;
  Kind kind = kFullRow;
  bool line_feed = true;
};

inline constexpr int kPageWidth = 79;

// The three pages of the instructions and the one page of the story, in the order written.
std::span<const PageRow> InstructionsPage(int page);  // page 1-3
std::span<const PageRow> StoryPage();

// Writes the rows of a page with Print, each on black, in the order given.
void WritePage(door::Face& door, std::span<const PageRow> rows);

// The menu's instructions and story, shown to the caller: fixed pages, each written over the
// last, with the kit's pause prompts between them.
class TextPages {
 public:
  explicit TextPages(door::Face& door) : door_(door) {}
  // The three pages of the instructions; E at a pause prompt leaves at once.
  void ShowInstructions();
  void ShowStory();

 private:
  door::Face& door_;
};

}  // namespace game
