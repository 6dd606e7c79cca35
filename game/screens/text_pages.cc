/*
 * Holds the instructions and the story as constant tables of rows and prints a page of them. The
 * table of levels is built at compile time from the rules' bands, so its figures follow the rules,
 * while the other text is fixed. InstructionsPage and StoryPage hand out spans over the tables for
 * WritePage to print. TextPages clears the screen only before the first page, so a later page
 * covers an earlier one only on the rows it lists.
 */
#include "game/screens/text_pages.h"

#include <array>
#include <string>

#include "door/face.h"
#include "game/rules/rules.h"

namespace game {
namespace {

// A colour number, unlike PageRow::kTitle, which marks a row written without padding.
constexpr int kTitle = 13;    // light magenta
constexpr int kHeading = 14;  // yellow
constexpr int kBody = 7;      // grey
constexpr int kTableHead = 11;  // light cyan

// A row of the instructions' table of levels, made from the rules' own bands: the level in 14
// columns, its least gold in 5, " to " and its most in 5 ("Princess      33001 and up").
struct LevelRowText {
  // The fullest row takes 14 + 5 + 4 + 5 = 28 characters. kLevelTable is built at compile time, so
  // a row running past 32 stops the build.
  char text[32] = {};
  size_t size = 0;
  constexpr void Add(std::string_view more) {
    for (char c : more) text[size++] = c;
  }
  // Digits are gathered last to first and then written backwards: 6001 in width 5 is collected as
  // 1, 0, 0, 6 and comes out as one blank and 6001. Zero still gets its digit, as the loop runs
  // once before testing. A number wider than the width is written whole and pushes the rest to the
  // right.
  constexpr void AddNumber(int64_t value, size_t width) {
    char digits[8] = {};
    size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value > 0);
    for (size_t blank = count; blank < width; ++blank) text[size++] = ' ';
    while (count > 0) text[size++] = digits[--count];
  }
  // The view points into this object; kInstructions2 can keep it because kLevelTable is static.
  constexpr std::string_view View() const { return {text, size}; }
};
constexpr size_t kLevelRows = std::size(kLevelBands) + 1;
constexpr std::array<LevelRowText, kLevelRows> MakeLevelRows() {
  std::array<LevelRowText, kLevelRows> rows{};
  // A band gives only its upper end, and the lower end is the previous upper end plus 1: a band up
  // to 6000 makes the next row start at 6001. The bands must therefore stand in rising order.
  int64_t least = 0;
  for (size_t band = 0; band <= std::size(kLevelBands); ++band) {
    LevelRowText& row = rows[band];
    const std::string_view level = band < std::size(kLevelBands) ? kLevelBands[band].level
                                                                  : kTopLevel;
    row.Add(level);
    for (size_t blank = level.size(); blank < 14; ++blank) row.Add(" ");
    row.AddNumber(least, 5);
    // The top level has no band, so leaving here keeps the lines below from reading past the end
    // of kLevelBands.
    if (band == std::size(kLevelBands)) {
      row.Add(" and up");
      break;
    }
    row.Add(" to ");
    row.AddNumber(kLevelBands[band].most_gold, 5);
    least = kLevelBands[band].most_gold + 1;
  }
  return rows;
}
constexpr std::array<LevelRowText, kLevelRows> kLevelTable = MakeLevelRows();

// Rows 2, 13 and 19 are not listed and stay empty only because ShowInstructions clears the screen
// first.
constexpr PageRow kInstructions1[] = {
    {1, 27, kTitle, "I n s t r u c t i o n s", PageRow::kTitle},
    {3, 1, kHeading, "How to play:"},
    {4, 5, kBody, "Vazeve the Wizard asks you a question, and the hint line below it shows one"},
    {5, 1, kBody, "asterisk for every letter of the answer.  Say the question is:"},
    {6, 1, kBody, "       Question: What colour is fresh grass?          Hint: *****"},
    {7, 1, kBody, "If you answer GREY, each letter you typed in its right place is uncovered in"},
    {8, 1, kBody, "the hint, which then reads GRE**.  Answer GREEN and the question is yours."},
    {9, 1, kBody, "Capital and small letters are all the same to the wizard: green, Green and"},
    {10, 1, kBody, "GREEN are one answer.  Whenever you want to leave, type QUIT on the answer"},
    {11, 1, kBody, "line and you go back to the BBS."},
    {12, 1, kBody, ""},
    {14, 5, kBody, "Every question gives you three tries.  A right answer on the first try pays"},
    {15, 1, kBody, "the most gold pieces and experience points, and each wrong try lowers the"},
    {16, 1, kBody, "reward.  You are asked ten questions a day, drawn from a store of 500"},
    {17, 1, kBody, "questions, so come back every day for ten more."},
    {18, 1, kBody, ""},
    {20, 1, kHeading, "High Scores:"},
    {21, 5, kBody, "The high-score listing shows every player's level, gold and experience."},
};

// Rows 3 to 21 are all listed, even the empty ones, to cover what the first page left there. Rows
// 1 and 2 are not, so the title stays in view.
constexpr PageRow kInstructions2[] = {
    {3, 1, kHeading, "List Queens:"},
    {4, 5, kBody, "The list of Queens shows the Queen who reigns now and every Queen of"},
    {5, 1, kBody, "Razevererod before her.  The reigning Queen has a C in the Days column; each"},
    {6, 1, kBody, "of the others shows the number of days she sat on the throne."},
    {7, 1, kBody, ""},
    {8, 1, kBody, ""},
    {9, 1, kHeading, "Scoring:"},
    {10, 5, kBody, "Your level follows the gold pieces you hold.  These are the levels and the"},
    {11, 1, kBody, "gold each of them needs:"},
    {12, 1, kBody, ""},
    {13, 26, kTableHead, "LEVEL       GOLD PIECES NEEDED"},
    {14, 26, kBody, kLevelTable[0].View()},
    {15, 26, kBody, kLevelTable[1].View()},
    {16, 26, kBody, kLevelTable[2].View()},
    {17, 26, kBody, kLevelTable[3].View()},
    {18, 26, kBody, kLevelTable[4].View()},
    {19, 26, kBody, kLevelTable[5].View()},
    {20, 26, kBody, kLevelTable[6].View()},
    {21, 1, kBody, ""},
};

// The 50 gold and 25 experience are plain text here, while AddQueenShare holds the figures the
// game adds, so both must change together. The example of 13,500 likewise rests on the Swordswomen
// band in LevelForGold, 13001 to 18000.
constexpr PageRow kInstructions3[] = {
    {3, 1, kHeading, "Scoring:"},
    {4, 5, kBody, "The first player to reach the level of Princess is crowned Queen.  While a"},
    {5, 1, kBody, "Queen reigns, a Princess takes the crown only by holding more gold pieces"},
    {6, 1, kBody, "than the Queen."},
    {7, 5, kBody, "The Queen answers no more questions.  Instead she gains gold and experience"},
    {8, 1, kBody, "whenever another player fails a question on the third try.  When a new Queen"},
    {9, 1, kBody, "is crowned, the old one is dethroned and sent down to a level chosen by her"},
    {10, 1, kBody, "experience points: a Queen with 13,500 experience points, for one, becomes a"},
    {11, 1, kBody, "Swordswomen.  Whatever her experience, a dethroned Queen is never left above"},
    {12, 1, kBody, "the level of Monarch."},
    {13, 1, kBody, ""},
    {14, 1, kBody, ""},
    {15, 5, kBody, "Note: the Queen receives 50 gold pieces and 25 experience points for every"},
    {16, 1, kBody, "question that another player fails on the third try."},
    {17, 1, kBody, ""},
    {18, 1, kHeading, "Tips:"},
    {19, 5, kBody, "An answer that begins with a one-letter word most likely begins with A, and"},
    {20, 1, kBody, "one that begins with a three-letter word most likely begins with THE.  An"},
    {21, 1, kBody, "answer that names two or more things most likely joins them with AND."},
    {22, 1, kBody, "", PageRow::kFullRow, false},
};

constexpr PageRow kStory[] = {
    {1, 18, kTitle, "T h e   S t o r y   o f   V i r e l a n t h o r n e", PageRow::kTitle},
    {2, 1, kHeading, ""},
    {3, 5, kHeading, "The old Queen of Razevererod lies dying, and she has no daughter to take"},
    {4, 1, kHeading, "the crown after her.  The bells of the capital are silent and the healers shake"},
    {5, 1, kHeading, "their heads."},
    {6, 5, kHeading, "Around the palace the great houses of the kingdom gather their men and"},
    {7, 1, kHeading, "count their swords; each of them means to seize the throne the moment it falls"},
    {8, 1, kHeading, "empty."},
    {9, 5, kHeading, "In her last hours the Queen sends for Vazeve, the wise old wizard who has"},
    {10, 1, kHeading, "served her all her life.  Into his keeping she gives the crown of Razevererod,"},
    {11, 1, kHeading, "and with it one last task: to find someone worthy to wear it, and to crown her"},
    {12, 1, kHeading, "Queen."},
    {13, 5, kHeading, "The Queen dies, and Vazeve ponders long.  Not the strongest nor the richest"},
    {14, 1, kHeading, "shall rule, he decides, but the wise and the clever: the crown shall go to"},
    {15, 1, kHeading, "the one who knows the most."},
    {16, 5, kHeading, "So the wizard writes a long series of questions and sets out from the"},
    {17, 1, kHeading, "capital.  He begins his search far from the palace, among the peasants of"},
    {18, 1, kHeading, "the outer lands, asking each of them ten questions a day."},
    {19, 1, kHeading, ""},
    {20, 5, kHeading, "Who among them will prove worthy, and wear the crown of Razevererod?"},
    {21, 1, kHeading, ""},
};

// kInstructions2 names its seven rows one by one, so without this check an eighth level would
// compile and be missing from the page.
static_assert(std::size(kLevelTable) == 7, "the scoring page has rows 14-20 for the levels");

}  // namespace

std::span<const PageRow> InstructionsPage(int page) {
  switch (page) {
    case 1: return kInstructions1;
    case 2: return kInstructions2;
    // Any number other than 1 or 2 gets the third page.
    default: return kInstructions3;
  }
}

std::span<const PageRow> StoryPage() { return kStory; }

void WritePage(door::Face& door, std::span<const PageRow> rows) {
  for (const PageRow& line : rows) {
    const int line_feed = line.line_feed ? 1 : 0;
    if (line.kind == PageRow::kTitle) {
      door.Print(line.text, {.foreground = line.foreground},
                 {.row = line.row, .column = line.column}, {.new_line = line_feed != 0});
      continue;
    }
    // Column 5 gives four blanks before the text. The column must be at least 1, since a negative
    // count would turn into a huge size.
    std::string whole(static_cast<size_t>(line.column - 1), ' ');
    whole += line.text;
    // Pads a short row and also cuts a long one without notice: text starting at column 5 has room
    // for 75 characters.
    whole.resize(kPageWidth, ' ');
    door.Print(whole, {.foreground = line.foreground}, {.row = line.row, .column = 1},
               {.new_line = line_feed != 0});
  }
}

}  // namespace game
