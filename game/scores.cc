#include <string>

#include "door/ascii_text.h"
#include "game/game.h"
#include "game/listing_pages.h"
#include "game/text.h"

// The high-score ranking: built afresh from the players file each time, never stored.
namespace game {
namespace {

// The 74-character line of a player: every field at its full width, trailing blanks kept. A
// name stored before names were read as text may still hold control bytes: they are shown as
// text, never sent to another caller's terminal as a command.
ScoreLine MakeScoreLine(const PlayerRecord& record) {
  ScoreLine line;
  line.text = door::VisibleText(record.Name.Text()) + "  " + record.Level.Text() + "  " + record.Gold.Text() +
              "   " + record.Experience.Text() + "   " + record.LastPlayed.Text();
  line.gold = NumberValue(record.Gold.Text());
  return line;
}

}  // namespace

void Game::BuildScoreTable() {
  state_.ScoresFound = false;
  score_table_.clear();
  for (const PlayerRecord& record : Players().ReadAllPlayers()) {
    if (SameText(record.QueenFlag.Text(), "Y")) continue;
    score_table_.push_back(MakeScoreLine(record));
    state_.ScoresFound = true;
  }
  if (state_.ScoresFound) SortScoreTable(score_table_);
  if (!state_.ScoresFound && !state_.BulletinMode) {
    ShowForAWhile({{"No player scores have been recorded.", 13, 0, 22, 23}}, 3);
  }
}

void Game::ShowHighScores() {
  door_.ClearScreen(0);
  Write("H i g h   S c o r e s", 13, 0, 1, 29);
  Write("Name", 14, 0, 3, 3);
  Write("Level", 14, 0, 3, 35);
  Write("Gold", 14, 0, 3, 47);
  Write("Exp.", 14, 0, 3, 57);
  Write("Last Played", 14, 0, 3, 67);
  ShowListingPages(door_, static_cast<int64_t>(score_table_.size()), ListingRows{4, 18},
                   [this](int64_t entry, int row) {
                     Write(score_table_[static_cast<size_t>(entry)].text, 13, 0, row, 3);
                   });
}

}  // namespace game
