#include <optional>
#include <string>

#include "door/ascii_text.h"
#include "game/game.h"
#include "game/screens/listing_pages.h"
#include "game/records/queens_list.h"
#include "game/records/records_lock.h"
#include "game/rules/rules.h"
#include "game/screens/screens.h"
#include "game/text.h"

// The Queen's side of the game: the coronation, the reigning Queen's record, the queens list
// and the two notices the Queen sees.
namespace game {

bool Game::CrownNewQueen() {
  {
    // Another node may have crowned a Queen or credited her since this play began: the crown
    // test is made again against the Queen the file holds now, and the sequence dethrones
    // her, under one lock over both files.
    RecordsLockScope lock(door_.Files(), records_locked_, DataFile("PLAYERS.DAT"), QueensListPath());
    FindReigningQueen();
    if (!WinsCrown(day_.Gold, ReigningQueenGold())) {
      // A richer Queen was crowned meanwhile: the caller stays a Princess and plays on.
      day_.QueenFlag = "N";
      day_.Level = "Princess";
      SavePlayer();
      return false;
    }
    reign_.ReigningQueen.QueenFlag = "N";  // as the crowning test left the copy
    WriteCoronation();
  }
  ShowCoronation();
  // The shares collected in this run for the Queen who lost the crown are not credited.
  return true;
}

int64_t Game::DaysOfReign(std::string_view crowned_on) const {
  const int32_t today = Date2Julian(TodayText());
  return ReignDays(Date2Julian(crowned_on), today);
}

void Game::WriteCoronation() {
  const QueensList list(door_.Files(), QueensListPath(), records_locked_);
  const PlayersFile players = Players();
  ReigningQueenCopy& queen = reign_.ReigningQueen;

  // Everything is read and worked out first (an impossible coronation date ends the program
  // here, with nothing written).
  QueenRecord reign;
  const int64_t reign_number = reign_.QueenExists ? list.FindReign(&reign) : 0;
  QueenRecord closed = reign;
  if (reign_number != 0) closed.Days.Set(DecimalText(DaysOfReign(reign.CrownedOn.Text())));
  const int64_t list_length = list.Length();
  const int64_t players_length = players.Length();
  const int64_t own_number = FindOwnRecord(players);
  std::optional<PlayerRecord> own_before;
  if (own_number <= players.CountPlayers()) own_before = players.ReadPlayerRecord(own_number);
  std::optional<PlayerRecord> queen_before;
  if (reign_.QueenExists) queen_before = players.ReadPlayerRecord(queen.RecordNumber);

  // The writes that grow a file come first, so a full disk stops the coronation before
  // anything else changed; each later failure takes back the steps before it. The new entry
  // goes after every old one, and the old reign is closed by its number, found before.
  UndoOnFailure undo;
  undo.Add([&] { list.CutTo(list_length); });
  AddQueen();
  undo.Add([&] {
    if (own_before) {
      players.WritePlayerRecord(own_number, *own_before);
    } else {
      players.CutTo(players_length);
    }
  });
  day_.LastPlayed = TodayText();
  players.WritePlayerRecord(own_number, OwnRecord());  // the new Queen, with her flag "Y"
  if (queen_before) {
    undo.Add([&] { players.WritePlayerRecord(queen.RecordNumber, *queen_before); });
    DemoteReigningQueen();
    players.WritePlayerRecord(queen.RecordNumber, ReigningQueenRecord());
  }
  if (reign_number != 0) {
    undo.Add([&] { list.WriteEntry(reign_number, reign); });
    list.WriteEntry(reign_number, closed);
  }
  undo.Commit();
  day_.RecordNumber = own_number;
  player_on_file_ = true;
}

void Game::CloseReign() {
  if (!reign_.QueenExists) return;
  const QueensList list(door_.Files(), QueensListPath(), records_locked_);
  list.CloseReign([this](std::string_view crowned_on) { return DaysOfReign(crowned_on); });
}

void Game::AddQueen() {
  QueenRecord entry;
  entry.Name.Set(day_.PlayerName);
  entry.Gold.Set(DecimalText(day_.Gold));
  entry.Experience.Set(DecimalText(day_.Experience));
  entry.Days.Set("C");
  entry.CrownedOn.Set(TodayText());
  QueensList(door_.Files(), QueensListPath(), records_locked_).AddQueen(entry);
}

void Game::UpdateQueenEntry() {
  if (!reign_.QueenExists) return;
  QueensList(door_.Files(), QueensListPath(), records_locked_)
      .UpdateQueenEntry(reign_.ReigningQueen.Gold, reign_.ReigningQueen.Experience);
}

void Game::DemoteReigningQueen() {
  // She has just lost the crown: her experience becomes her gold, and her level follows it.
  // Her flag copy is already "N".
  ReigningQueenCopy& queen = reign_.ReigningQueen;
  queen.Gold = queen.Experience;
  queen.Level = std::string(DemotionLevel(NumberValue(queen.Experience)));
  queen.Experience = "0";
}

PlayerRecord Game::ReigningQueenRecord() const {
  const ReigningQueenCopy& queen = reign_.ReigningQueen;
  PlayerRecord record;
  record.Name.Set(queen.Name);
  record.Level.Set(queen.Level);
  record.QueenFlag.Set(queen.QueenFlag);
  record.Gold.Set(TrimBlanks(queen.Gold));
  record.Experience.Set(TrimBlanks(queen.Experience));
  record.LastPlayed.Set(TrimBlanks(queen.LastPlayed));  // her last day played, unchanged
  return record;
}

void Game::SaveQueenRecord() {
  // Her record and her entry change together; the callers re-read her under the same lock.
  RecordsLockScope lock(door_.Files(), records_locked_, DataFile("PLAYERS.DAT"), QueensListPath());
  if (!reign_.QueenExists) return;  // and her entry is not touched either
  // Her record first, the entry's copy of her numbers after it: when the entry cannot be
  // written, her record is put back, and the two files still agree.
  const PlayersFile players = Players();
  const int64_t number = reign_.ReigningQueen.RecordNumber;
  const PlayerRecord before = players.ReadPlayerRecord(number);
  UndoOnFailure undo;
  undo.Add([&] { players.WritePlayerRecord(number, before); });
  players.WritePlayerRecord(number, ReigningQueenRecord());
  UpdateQueenEntry();
  undo.Commit();
}

bool Game::LoadQueensList() {
  queens_table_ = QueensList(door_.Files(), QueensListPath(), records_locked_).LoadQueensList();
  if (!queens_table_.empty()) return false;
  ShowForAWhile({{"Nobody has ever been crowned Queen.  Will you be the first?", 13, 0, 22, 11}},
                3);
  return true;
}

bool Game::ListQueens() {
  FindReigningQueen();
  if (LoadQueensList()) return false;
  door_.ClearScreen(0);
  DrawQueensListFrame(door_);
  // With entries in the list but no Queen in the players file, the sysop has reset the scores.
  // Names stored before they were read as text may hold control bytes: shown as text.
  Write(reign_.QueenExists ? door::VisibleText(TrimBlanks(reign_.ReigningQueen.Name))
                           : std::string("The sysop has reset the scores."),
        14, 7, 3, 31);
  const int64_t count = static_cast<int64_t>(queens_table_.size());
  ShowListingPages(door_, count, ListingRows{8, 14}, [this, count](int64_t shown, int row) {
    // Newest first: the last entry of the file heads the list.
    const QueenRecord& entry = queens_table_[static_cast<size_t>(count - 1 - shown)];
    Write(door::VisibleText(entry.Name.Text()), 13, 0, row, 5);
    Write(door::VisibleText(entry.CrownedOn.Text()), 13, 0, row, 36);
    Write(door::VisibleText(entry.Days.Text()), 13, 0, row, 49);
    Write(door::VisibleText(entry.Gold.Text()), 13, 0, row, 59);
    Write(door::VisibleText(entry.Experience.Text()), 13, 0, row, 69);
  });
  return true;
}

namespace {

// The wizard's six lines, then the caller's gold and experience below them.
void ShowWizardMessage(Game& game, const PlayerDay& day, const std::string_view (&lines)[6]) {
  door::Face& door = game.Kit();
  door.ClearScreen(0);
  DrawWizardBox(door);
  int row = 7;
  for (std::string_view line : lines) game.Write(line, 14, 7, row++, 32);
  game.Write("Gold Pieces:", 4, 7, 14, 41);
  game.Write("Experience.:", 4, 7, 15, 41);
  game.Write(DecimalText(day.Gold), 14, 7, 14, 54);
  game.Write(DecimalText(day.Experience), 14, 7, 15, 54);
  door.PressEnter();
}

}  // namespace

void Game::ShowQueenNotice() {
  static constexpr std::string_view kLines[6] = {
      "You do not need to answer any more of", "my questions.  You are currently the",
      "Queen of Razevererod.  You still will", "collect gold pieces and experience",
      "points if another player answers a",   "question wrong.  You currently have",
  };
  ShowWizardMessage(*this, day_, kLines);
}

void Game::ShowCoronation() {
  static constexpr std::string_view kLines[6] = {
      "Congratulations!  You are now the",    "Queen of Razevererod.  I will not be",
      "asking you any more questions.  You",  "still will collect gold pieces and",
      "experience points if another player", "answers a question wrong.  You have:",
  };
  ShowWizardMessage(*this, day_, kLines);
}

}  // namespace game
