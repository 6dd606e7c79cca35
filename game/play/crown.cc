#include "game/play/crown.h"

#include <optional>
#include <string>

#include "door/ascii_text.h"
#include "game/records/queens_list.h"
#include "game/records/records_lock.h"
#include "game/rules/rules.h"
#include "game/scores/bulletins.h"
#include "game/screens/line_write.h"
#include "game/screens/listing_pages.h"
#include "game/screens/notice.h"
#include "game/screens/screens.h"
#include "game/text.h"

// The Queen's side of the game: the coronation, the reigning Queen's record, the queens list
// and the two notices the Queen sees.
namespace game {

void Crown::FindReigningQueen() {
  reign_.queen_exists = false;
  PlayerRecord record;
  const int64_t n = records_.Players().FindQueenRecord(&record);
  if (n == 0) return;  // the old copy stays; only queen_exists says nobody reigns
  reign_.queen_exists = true;
  ReigningQueenCopy& queen = reign_.reigning_queen;
  queen.name = record.Name.Text();
  queen.level = record.Level.Text();
  queen.queen_flag = record.QueenFlag.Text();
  queen.gold = record.Gold.Text();
  queen.experience = record.Experience.Text();
  queen.last_played = record.LastPlayed.Text();
  queen.record_number = n;
}

std::optional<int64_t> Crown::ReigningQueenGold() const {
  if (!reign_.queen_exists) return std::nullopt;
  return NumberValue(reign_.reigning_queen.gold);
}

bool Crown::CheckCrown() {
  PlayerDay& day = caller_.Day();
  if (!WinsCrown(day.gold, ReigningQueenGold())) return false;
  day.queen_flag = "Y";
  reign_.reigning_queen.queen_flag = "N";
  return true;
}

bool Crown::CrownNewQueen() {
  {
    // Another node may have crowned a Queen or credited her since this play began: the crown
    // test is made again against the Queen the file holds now, and the sequence dethrones
    // her, under one lock over both files.
    const RecordsLockScope lock = records_.LockPlayersAndQueens();
    FindReigningQueen();
    PlayerDay& day = caller_.Day();
    if (!WinsCrown(day.gold, ReigningQueenGold())) {
      // A richer Queen was crowned meanwhile: the caller stays a Princess and plays on.
      day.queen_flag = "N";
      day.level = "Princess";
      caller_.SavePlayer();
      return false;
    }
    reign_.reigning_queen.queen_flag = "N";  // as the crowning test left the copy
    WriteCoronation();
  }
  ShowCoronation();
  // The shares collected in this run for the Queen who lost the crown are not credited.
  return true;
}

void Crown::WriteCoronation() {
  const QueensList list = records_.Queens();
  const PlayersFile players = records_.Players();
  ReigningQueenCopy& queen = reign_.reigning_queen;

  // Everything is read and worked out first (an impossible coronation date ends the program
  // here, with nothing written).
  QueenRecord reign;
  const int64_t reign_number = reign_.queen_exists ? list.FindReign(&reign) : 0;
  QueenRecord closed = reign;
  if (reign_number != 0) {
    closed.Days.Set(DecimalText(dates_.DaysOfReign(reign.CrownedOn.Text())));
  }
  const int64_t list_length = list.Length();
  const int64_t players_length = players.Length();
  const int64_t own_number = caller_.FindOwnRecord(players);
  std::optional<PlayerRecord> own_before;
  if (own_number <= players.CountPlayers()) own_before = players.ReadPlayerRecord(own_number);
  std::optional<PlayerRecord> queen_before;
  if (reign_.queen_exists) queen_before = players.ReadPlayerRecord(queen.record_number);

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
  caller_.Day().last_played = dates_.TodayText();
  players.WritePlayerRecord(own_number, caller_.OwnRecord());  // the new Queen, with her flag "Y"
  if (queen_before) {
    undo.Add([&] { players.WritePlayerRecord(queen.record_number, *queen_before); });
    DemoteReigningQueen();
    players.WritePlayerRecord(queen.record_number, ReigningQueenRecord());
  }
  if (reign_number != 0) {
    undo.Add([&] { list.WriteEntry(reign_number, reign); });
    list.WriteEntry(reign_number, closed);
  }
  undo.Commit();
  caller_.WrittenAt(own_number);
}

void Crown::AddMissedShare() {
  reign_.queen_gold_share += kQueenSharePerMiss.gold;
  reign_.queen_experience_share += kQueenSharePerMiss.experience;
}

void Crown::CreditQueen() {
  // The share goes to the Queen as the file holds her now: the copy read when play began may
  // be stale (another node credited her, or crowned someone else), and writing it back would
  // undo that.
  const RecordsLockScope lock = records_.LockPlayersAndQueens();
  FindReigningQueen();
  ReigningQueenCopy& queen = reign_.reigning_queen;
  const Points credited =
      AddPoints(Points{NumberValue(queen.gold), NumberValue(queen.experience)},
                Points{reign_.queen_gold_share, reign_.queen_experience_share});
  queen.gold = DecimalText(credited.gold);
  queen.experience = DecimalText(credited.experience);
  SaveQueenRecord();
}

void Crown::CloseReign() {
  if (!reign_.queen_exists) return;
  records_.Queens().CloseReign(
      [this](std::string_view crowned_on) { return dates_.DaysOfReign(crowned_on); });
}

void Crown::AddQueen() {
  const PlayerDay& day = caller_.Day();
  QueenRecord entry;
  entry.Name.Set(day.player_name);
  entry.Gold.Set(DecimalText(day.gold));
  entry.Experience.Set(DecimalText(day.experience));
  entry.Days.Set("C");
  entry.CrownedOn.Set(dates_.TodayText());
  records_.Queens().AddQueen(entry);
}

void Crown::UpdateQueenEntry() {
  if (!reign_.queen_exists) return;
  records_.Queens().UpdateQueenEntry(reign_.reigning_queen.gold,
                                     reign_.reigning_queen.experience);
}

void Crown::DemoteReigningQueen() {
  // She has just lost the crown: her experience becomes her gold, and her level follows it.
  // Her flag copy is already "N".
  ReigningQueenCopy& queen = reign_.reigning_queen;
  queen.gold = queen.experience;
  queen.level = std::string(DemotionLevel(NumberValue(queen.experience)));
  queen.experience = "0";
}

PlayerRecord Crown::ReigningQueenRecord() const {
  const ReigningQueenCopy& queen = reign_.reigning_queen;
  PlayerRecord record;
  record.Name.Set(queen.name);
  record.Level.Set(queen.level);
  record.QueenFlag.Set(queen.queen_flag);
  record.Gold.Set(TrimBlanks(queen.gold));
  record.Experience.Set(TrimBlanks(queen.experience));
  record.LastPlayed.Set(TrimBlanks(queen.last_played));  // her last day played, unchanged
  return record;
}

void Crown::SaveQueenRecord() {
  // Her record and her entry change together; the callers re-read her under the same lock.
  const RecordsLockScope lock = records_.LockPlayersAndQueens();
  if (!reign_.queen_exists) return;  // and her entry is not touched either
  // Her record first, the entry's copy of her numbers after it: when the entry cannot be
  // written, her record is put back, and the two files still agree.
  const PlayersFile players = records_.Players();
  const int64_t number = reign_.reigning_queen.record_number;
  const PlayerRecord before = players.ReadPlayerRecord(number);
  UndoOnFailure undo;
  undo.Add([&] { players.WritePlayerRecord(number, before); });
  players.WritePlayerRecord(number, ReigningQueenRecord());
  UpdateQueenEntry();
  undo.Commit();
}

bool Crown::LoadQueensList() {
  queens_table_ = records_.Queens().LoadQueensList();
  if (!queens_table_.empty()) return false;
  ShowForAWhile(door_,
                {{"Nobody has ever been crowned Queen.  Will you be the first?", 13, 0, 22, 11}},
                3);
  return true;
}

bool Crown::ListQueens() {
  FindReigningQueen();
  if (LoadQueensList()) return false;
  door_.ClearScreen(0);
  DrawQueensListFrame(door_);
  // With entries in the list but no Queen in the players file, the sysop has reset the scores.
  // Names stored before they were read as text may hold control bytes: shown as text.
  WriteLine(door_,
            reign_.queen_exists ? door::VisibleText(TrimBlanks(reign_.reigning_queen.name))
                                : std::string("The sysop has reset the scores."),
            14, 7, 3, 31);
  const int64_t count = static_cast<int64_t>(queens_table_.size());
  ShowListingPages(door_, count, ListingRows{8, 14}, [this, count](int64_t shown, int row) {
    // Newest first: the last entry of the file heads the list.
    const QueenRecord& entry = queens_table_[static_cast<size_t>(count - 1 - shown)];
    WriteLine(door_, door::VisibleText(entry.Name.Text()), 13, 0, row, 5);
    WriteLine(door_, door::VisibleText(entry.CrownedOn.Text()), 13, 0, row, 36);
    WriteLine(door_, door::VisibleText(entry.Days.Text()), 13, 0, row, 49);
    WriteLine(door_, door::VisibleText(entry.Gold.Text()), 13, 0, row, 59);
    WriteLine(door_, door::VisibleText(entry.Experience.Text()), 13, 0, row, 69);
  });
  return true;
}

std::optional<std::string> Crown::QueenLineForBulletin() const {
  if (!reign_.queen_exists) return std::nullopt;
  const ReigningQueenCopy& queen = reign_.reigning_queen;
  return door::VisibleText(
      QueenBulletinLine(queen.name, queen.gold, queen.experience, queen.last_played));
}

namespace {

// The wizard's six lines to the Queen who plays again, and to the one just crowned.
constexpr std::string_view kQueenNotice[6] = {
    "You do not need to answer any more of", "my questions.  You are currently the",
    "Queen of Razevererod.  You still will", "collect gold pieces and experience",
    "points if another player answers a",   "question wrong.  You currently have",
};
constexpr std::string_view kCoronation[6] = {
    "Congratulations!  You are now the",    "Queen of Razevererod.  I will not be",
    "asking you any more questions.  You",  "still will collect gold pieces and",
    "experience points if another player", "answers a question wrong.  You have:",
};

// The wizard's six lines, then the caller's gold and experience below them.
void ShowWizardMessage(door::Face& door, const PlayerDay& day,
                       const std::string_view (&lines)[6]) {
  door.ClearScreen(0);
  DrawWizardBox(door);
  int row = 7;
  for (std::string_view line : lines) WriteLine(door, line, 14, 7, row++, 32);
  WriteLine(door, "Gold Pieces:", 4, 7, 14, 41);
  WriteLine(door, "Experience.:", 4, 7, 15, 41);
  WriteLine(door, DecimalText(day.gold), 14, 7, 14, 54);
  WriteLine(door, DecimalText(day.experience), 14, 7, 15, 54);
  door.PressEnter();
}

}  // namespace

void Crown::ShowQueenNotice() { ShowWizardMessage(door_, caller_.Day(), kQueenNotice); }

void Crown::ShowCoronation() { ShowWizardMessage(door_, caller_.Day(), kCoronation); }

}  // namespace game
